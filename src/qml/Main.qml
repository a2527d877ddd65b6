import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zerlith

// The application shell: title, dark theme, interface language and the navigation stack whose
// root is the AppWrapper. Pages pushed above it (sign-up, settings) stay when the root switches.
ApplicationWindow {
    id: window
    objectName: "mainWindow"
    title: "Zerlith"
    width: 1280
    height: 800
    minimumWidth: 360
    minimumHeight: 560
    visible: true
    // White under the intro, which draws no page of its own, then the theme's background.
    color: rootView.introShown ? "white" : Theme.background

    // Button texts show as written; the style would capitalise them.
    font.capitalization: Font.MixedCase

    Material.theme: Material.Dark
    Material.accent: Theme.accent
    Material.primary: Theme.accent

    MainAppState {
        id: shell
    }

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
            window.openSeriesDetail(media)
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
        function onSignupRequested() { window.openSignup() }
        function onSettingsRequested() { window.openSettings() }
        function onAddMediaRequested() { window.openAddMedia() }
        function onVideoPlayerRequested(media) { window.openVideoPlayer(media) }
        function onMediaDetailRequested(media) { window.openMediaDetail(media) }
        function onEpisodeDetailRequested(episode) { window.openEpisodeDetail(episode) }
        function onSeriesDetailRequested(series) { window.openSeriesDetail(series) }
        function onSeasonDetailRequested(series, seasonNumber) { window.openSeasonDetail(series, seasonNumber) }
        function onTmdbDetailRequested(result) { window.openTmdbDetail(result) }
        function onSeriesInsteadRequested(page, series) { window.showSeriesInstead(page, series) }
        function onMessageRequested(message, colour, durationMs) { window.showSnackBar(message, colour, durationMs) }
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
    // What the root view shows after the intro (AppWrapper): compiled in the background once the
    // first frame is shown (prepareRootViews), so that the intro hands over without a pause for
    // the home screen's types, which are most of what the program's pages use. Let go of once the
    // home screen is up (AppWrapperState).
    readonly property var rootViewFiles: [
        Qt.resolvedUrl("../screens/login/ResponsiveLoginScreen.qml"),
        Qt.resolvedUrl("../screens/home/HomeScreen.qml")
    ]
    property var preparedRootViews: []

    function prepareRootViews() {
        if (preparedRootViews.length === 0)
            preparedRootViews = rootViewFiles.map(file => Qt.createComponent(file, Component.Asynchronous, window))
    }
    StackView {
        id: navigation
        objectName: "navigation"
        anchors.fill: parent
        initialItem: AppWrapper {
            id: rootView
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
