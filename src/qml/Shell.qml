import QtQuick
import QtQuick.Controls
import Zerlith

// The program's shell, in the window once the intro's first frame is on the screen: the navigation
// stack whose root is the AppWrapper, the pages pushed above it (sign-up, settings, which stay
// when the root switches) and the messages above every page. The Material style's dark theme and
// accent are the defaults of the whole program (qtquickcontrols2.conf), so that dialogs and menus,
// which take their style from the window, have them too.
Item {
    id: shell
    objectName: "shell"

    // The window's intro is still on show; the root view follows the sign-in once it has ended.
    property bool introShown: true

    MainAppState {}

    // Full-screen pages pushed above the root; each closes itself with a pop. Screens ask the
    // Navigator for them (the Connections below).
    function openSignup() {
        navigation.push(pageFiles.signup)
    }
    function openSettings() {
        navigation.push(pageFiles.settings)
    }
    // Plays a media record (a `Media` value) full screen; the player pops itself when closed.
    function openVideoPlayer(media) {
        return navigation.push(pageFiles.videoPlayer, { media: media })
    }
    // The page of one library record (a `Media`); a series or anime record hands itself over to
    // the series screen.
    function openMediaDetail(media) {
        return navigation.push(pageFiles.mediaDetail, { media: media })
    }
    // The page of one episode row (a `Media`).
    function openEpisodeDetail(media) {
        return navigation.push(pageFiles.episodeDetail, { media: media })
    }
    // Puts the series screen in the place of `page` (the detail page of a series record), once
    // that page is on top; the pages below it stay.
    function showSeriesInstead(page, media) {
        seriesInstead.page = page
        seriesInstead.media = media
        seriesInstead.restart()
    }
    // Swaps the pages on the next turn of the event loop, once the push that asked is done.
    Timer {
        id: seriesInstead
        property Item page
        property var media
        interval: 0
        onTriggered: {
            if (navigation.currentItem !== page)
                return
            navigation.pop(StackView.Immediate)
            shell.openSeriesDetail(media)
        }
    }
    // The page of a series or anime header record (a `Media` value).
    function openSeriesDetail(media) {
        return navigation.push(pageFiles.seriesDetail, { media: media })
    }
    // The episodes of one season of that series header record.
    function openSeasonDetail(series, seasonNumber) {
        return navigation.push(pageFiles.seasonDetail, { series: series, seasonNumber: seasonNumber })
    }
    // The add-media wizard.
    function openAddMedia() {
        return navigation.push(pageFiles.addMedia)
    }
    // A TMDb title outside the library: the `SearchResult` of the search row or suggestion.
    function openTmdbDetail(searchResult) {
        return navigation.push(pageFiles.tmdbDetail, { searchResult: searchResult })
    }
    // A message above every page, which stays when the page that showed it closes.
    function showSnackBar(message, colour, durationMs) {
        windowSnackBar.show(message, colour, durationMs)
    }

    // The pages that screens ask the Navigator for.
    Connections {
        target: Navigator
        function onSignupRequested() { shell.openSignup() }
        function onSettingsRequested() { shell.openSettings() }
        function onAddMediaRequested() { shell.openAddMedia() }
        function onVideoPlayerRequested(media) { shell.openVideoPlayer(media) }
        function onMediaDetailRequested(media) { shell.openMediaDetail(media) }
        function onEpisodeDetailRequested(episode) { shell.openEpisodeDetail(episode) }
        function onSeriesDetailRequested(series) { shell.openSeriesDetail(series) }
        function onSeasonDetailRequested(series, seasonNumber) { shell.openSeasonDetail(series, seasonNumber) }
        function onTmdbDetailRequested(result) { shell.openTmdbDetail(result) }
        function onSeriesInsteadRequested(page, series) { shell.showSeriesInstead(page, series) }
        function onMessageRequested(message, colour, durationMs) { shell.showSnackBar(message, colour, durationMs) }
    }

    // The pages' files. Each is compiled when it is first opened, which takes a few milliseconds
    // once the home screen's types are loaded; compiled ahead, they would all be held in memory
    // for the whole session.
    readonly property var pageFiles: ({
        signup: Qt.resolvedUrl("../screens/signup/ResponsiveSignupScreen.qml"),
        settings: Qt.resolvedUrl("../screens/SettingsScreen.qml"),
        videoPlayer: Qt.resolvedUrl("../screens/video_player/VideoPlayerScreen.qml"),
        mediaDetail: Qt.resolvedUrl("../screens/MediaDetailScreen.qml"),
        episodeDetail: Qt.resolvedUrl("../screens/EpisodeDetailScreen.qml"),
        seriesDetail: Qt.resolvedUrl("../screens/SeriesDetailScreen.qml"),
        seasonDetail: Qt.resolvedUrl("../screens/SeasonDetailScreen.qml"),
        addMedia: Qt.resolvedUrl("../screens/add_media/AddMediaScreen.qml"),
        tmdbDetail: Qt.resolvedUrl("../screens/TmdbMediaDetailScreen.qml")
    })
    StackView {
        id: navigation
        objectName: "navigation"
        anchors.fill: parent
        // Button texts show as written; the style would capitalise them. Every page inherits
        // this from the stack.
        font.capitalization: Font.MixedCase
        initialItem: AppWrapper {
            introShown: shell.introShown
        }
    }

    SnackBar {
        id: windowSnackBar
        objectName: "windowSnackBar"
        parent: Overlay.overlay
        // A page lists the controls that its messages must leave free (`snackBarAvoid`); the
        // pages are of many types, so the one on top is looked at as a plain object.
        readonly property var topPage: navigation.currentItem
        avoid: topPage && topPage.snackBarAvoid ? topPage.snackBarAvoid : []
    }
}
