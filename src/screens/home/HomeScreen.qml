pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zerlith

// The library home: one scrolling page under a fixed app bar, in browse, filter or search mode.
// Only the rows in view are built, so a large library makes the cards of a few grid rows. The
// backdrop covers the whole screen: there is no colour under it to draw.
Item {
    id: root
    objectName: "homeScreen"

    HomeScreenState {
        id: home
        objectName: "homeScreenState"
        availableWidth: Math.max(0, root.width - 48)
        onHeroFadeOutRequested: {
            fadeIn.stop()
            fadeOut.restart()
        }
    }

    // The carousel's fade, shared by the backdrop and the section.
    property real heroOpacity: 0
    NumberAnimation {
        id: fadeIn
        target: root
        property: "heroOpacity"
        to: 1
        duration: home.heroFadeDuration
        easing.type: Easing.InOutQuad
    }
    NumberAnimation {
        id: fadeOut
        target: root
        property: "heroOpacity"
        to: 0
        duration: home.heroFadeDuration
        easing.type: Easing.InOutQuad
        onFinished: {
            home.advanceHero()
            fadeIn.restart()
        }
    }

    Component.onCompleted: {
        fadeIn.start()
        home.startUpdateCheckAfterFirstFrame(root)
    }

    // After another filter is chosen the page above the grid changes (the hero and the recent
    // rows go or come back) while the view keeps its offset: the search field and the chips it
    // was just tapped in are brought back under the app bar when they left the view.
    Connections {
        target: home
        function onFiltersChanged() { revealTimer.restart() }
    }
    // Once the view has laid out the new page.
    Timer {
        id: revealTimer
        interval: 0
        onTriggered: root.revealSearchBlock()
    }
    function revealSearchBlock() {
        const index = home.page.indexOfKind("searchBlock")
        if (index < 0)
            return
        page.forceLayout()
        const block = page.itemAtIndex(index)
        const barHeight = 120
        if (block && block.y - page.contentY >= barHeight && block.y + block.height - page.contentY <= page.height)
            return
        page.positionViewAtIndex(index, ListView.Beginning)
        page.contentY = Math.max(page.originY, page.contentY - barHeight)
    }

    function openMedia(media) {
        if (media !== undefined)
            Navigator.openMediaDetail(media)
    }

    HeroBackgroundWidget {
        anchors.fill: parent
        hero: home.hero
        fade: root.heroOpacity
    }

    ListView {
        id: page
        objectName: "homePage"
        anchors.fill: parent
        model: home.page
        boundsBehavior: Flickable.DragOverBounds
        // About one row of cards made ahead beyond the window, pictures and all.
        cacheBuffer: 320
        reuseItems: false
        ScrollBar.vertical: ScrollBar {}

        delegate: Loader {
            id: section
            required property string kind
            required property int first
            required property int count
            // The row's data object, which follows changes of the row in place.
            required property var model
            readonly property bool cardRow: kind === "gridRow" || kind === "resultsRow"
            width: ListView.view.width
            // A row of cards is made between frames, a few cards at a time, so that neither
            // scrolling nor a new list of results holds the window; its height is known before.
            asynchronous: cardRow
            height: cardRow ? home.cellHeight + 20 : (item ? (item as Item).height : 0)
            // A row still being made holds cards not yet whole (no record, no size): it shows,
            // and takes taps, once it is ready.
            visible: status === Loader.Ready
            // Each section is made from its file (sections/) and handed what it reads as it is
            // made: this file binds its components to it (pragma ComponentBehavior: Bound), so
            // that this delegate may use its objects, and Qt 6.4's Loader refuses to make such
            // components.
            Component.onCompleted: {
                switch (kind) {
                case "top": setSource("sections/HomeTop.qml", { snack: snack }); break
                case "hero": setSource("sections/HomeHero.qml", { home: home, screen: root }); break
                case "searchBlock": setSource("sections/HomeSearchBlock.qml"); break
                case "recentAnime": setSource("sections/HomeRecentAnimeRow.qml", { home: home }); break
                case "recentSeries": setSource("sections/HomeRecentSeriesRow.qml", { home: home }); break
                case "gridLoading": setSource("sections/HomeLoadingView.qml"); break
                case "gridError": setSource("sections/HomeErrorView.qml", { home: home, search: false }); break
                case "gridEmpty": setSource("sections/HomeEmptyView.qml", { textName: "gridEmptyText",
                    message: "No media found.\nTry adjusting your search or filters." }); break
                case "gridRow": setSource("sections/HomeGridRow.qml", { home: home, row: section, snack: snack }); break
                case "resultsHeader": setSource("sections/HomeResultsHeader.qml", { home: home }); break
                case "resultsLoading": setSource("sections/HomeLoadingView.qml"); break
                case "resultsError": setSource("sections/HomeErrorView.qml", { home: home, search: true }); break
                case "resultsEmpty": setSource("sections/HomeEmptyView.qml", { textName: "resultsEmptyText",
                    message: "Aucun résultat trouvé.\nEssayez avec d'autres mots-clés." }); break
                case "resultsRow": setSource("sections/HomeResultsRow.qml", { home: home, row: section }); break
                default: setSource("sections/HomeGap.qml", { height: 80 })
                }
            }
        }
    }

    HomeAppBar {
        width: parent.width
        scrolled: page.contentY - page.originY > 1
        onAddRequested: Navigator.openAddMedia()
        onSettingsRequested: Navigator.openSettings()
        onLogoutRequested: home.logout()
    }

    SnackBar {
        id: snack
    }
}
