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
            height: cardRow ? home.cellHeight + 20 : (item ? item.height : 0)
            // A row still being made holds cards not yet whole (no record, no size): it shows,
            // and takes taps, once it is ready.
            visible: status === Loader.Ready
            sourceComponent: {
                switch (kind) {
                case "top": return topBlank
                case "hero": return heroSection
                case "searchBlock": return searchBlock
                case "recentAnime": return recentAnime
                case "recentSeries": return recentSeries
                case "gridLoading": return loadingView
                case "gridError": return libraryErrorView
                case "gridEmpty": return emptyView
                case "gridRow": return gridRow
                case "resultsHeader": return resultsHeader
                case "resultsLoading": return loadingView
                case "resultsError": return searchErrorView
                case "resultsEmpty": return resultsEmptyView
                case "resultsRow": return resultsRow
                default: return bottomBlank
                }
            }
        }
    }

    Component {
        id: topBlank
        Item { height: 120 }
    }

    Component {
        id: bottomBlank
        Item { height: 80 }
    }

    Component {
        id: heroSection
        HeroSectionWidget {
            hero: home.hero
            fade: root.heroOpacity
            onPlayRequested: root.openMedia(home.heroRecord())
        }
    }

    Component {
        id: searchBlock
        Item {
            objectName: "searchBlock"
            height: 40 + block.height + 20
            Column {
                id: block
                x: 24
                y: 40
                width: parent.width - 48
                spacing: 16
                EnhancedMediaSearchBar {
                    width: parent.width
                }
                MediaFilterChips {
                    width: parent.width
                }
            }
        }
    }

    Component {
        id: recentAnime
        EpisodeRow {
            objectName: "recentAnimeRow"
            title: "Derniers ajouts Anime"
            loadState: home.recentAnimeState
            errorText: home.recentAnimeError
            model: home.recentAnime
            count: home.recentAnime.count
        }
    }

    Component {
        id: recentSeries
        EpisodeRow {
            objectName: "recentSeriesRow"
            title: "Derniers ajouts Series"
            loadState: home.recentSeriesState
            errorText: home.recentSeriesError
            model: home.recentSeries
            count: home.recentSeries.count
        }
    }

    Component {
        id: loadingView
        Item {
            objectName: "gridLoading"
            height: 60 + 48 + 60
            BusyIndicator {
                anchors.centerIn: parent
                running: true
                Material.accent: Theme.textPrimary
            }
        }
    }

    Component {
        id: libraryErrorView
        Item {
            height: box.height + 80
            Rectangle {
                id: box
                x: 24 + 40
                y: 40
                width: parent.width - 48 - 80
                height: errorText.implicitHeight + 48
                radius: 12
                color: Theme.errorPanel
                border.color: Theme.errorBorder
                TextEdit {
                    id: errorText
                    objectName: "gridErrorText"
                    x: 24
                    y: 24
                    width: parent.width - 48
                    readOnly: true
                    selectByMouse: true
                    wrapMode: Text.Wrap
                    color: Theme.errorSoft
                    font.pixelSize: 14
                    text: "Error: " + home.libraryError
                }
            }
        }
    }

    Component {
        id: emptyView
        Item {
            height: emptyText.implicitHeight + 120
            Label {
                id: emptyText
                objectName: "gridEmptyText"
                anchors.centerIn: parent
                horizontalAlignment: Text.AlignHCenter
                text: "No media found.\nTry adjusting your search or filters."
                color: Theme.textGrey
                font.pixelSize: 18
            }
        }
    }

    Component {
        id: gridRow
        Item {
            id: rowItem
            objectName: "gridRow"
            readonly property int first: parent ? parent.first : 0
            readonly property int count: parent ? parent.model.count : 0
            // Its records changed: its cards read them again.
            readonly property int stamp: parent ? parent.model.stamp : 0
            property int refreshes: 0
            onStampChanged: ++refreshes
            height: home.cellHeight + 20
            Row {
                x: 24
                spacing: 16
                Repeater {
                    model: rowItem.count
                    MediaCard {
                        required property int index
                        width: home.cellWidth
                        height: home.cellHeight
                        card: (rowItem.refreshes, home.cardAt(rowItem.first + index))
                        onUpdateFailed: message => snack.show(message, Theme.error, 4000)
                    }
                }
            }
        }
    }

    Component {
        id: resultsHeader
        Item {
            objectName: "resultsHeader"
            height: home.resultsTitle.length > 0 ? header.height + 20 : 0
            Column {
                id: header
                x: 24
                width: parent.width - 48
                spacing: 4
                visible: home.resultsTitle.length > 0
                Label {
                    objectName: "resultsTitle"
                    text: home.resultsTitle
                    color: Theme.textPrimary
                    font.pixelSize: 24
                    font.weight: Font.Bold
                }
                Label {
                    objectName: "resultsCount"
                    visible: text.length > 0
                    text: home.resultsCountLine
                    color: Theme.textSecondary
                    font.pixelSize: 14
                }
            }
        }
    }

    Component {
        id: searchErrorView
        Item {
            height: box.height + 80
            Rectangle {
                id: box
                x: 24 + 40
                y: 40
                width: parent.width - 48 - 80
                height: errorText.implicitHeight + 48
                radius: 12
                color: Theme.errorPanel
                border.color: Theme.errorBorder
                TextEdit {
                    id: errorText
                    objectName: "searchErrorText"
                    x: 24
                    y: 24
                    width: parent.width - 48
                    readOnly: true
                    selectByMouse: true
                    wrapMode: Text.Wrap
                    color: Theme.errorSoft
                    font.pixelSize: 14
                    text: "Erreur lors de la recherche: " + home.searchError
                }
            }
        }
    }

    Component {
        id: resultsEmptyView
        Item {
            height: emptyText.implicitHeight + 120
            Label {
                id: emptyText
                objectName: "resultsEmptyText"
                anchors.centerIn: parent
                horizontalAlignment: Text.AlignHCenter
                text: "Aucun résultat trouvé.\nEssayez avec d'autres mots-clés."
                color: Theme.textGrey
                font.pixelSize: 18
            }
        }
    }

    Component {
        id: resultsRow
        Item {
            id: rowItem
            objectName: "resultsRow"
            readonly property int first: parent ? parent.first : 0
            readonly property int count: parent ? parent.model.count : 0
            // Its records changed: its cards read them again.
            readonly property int stamp: parent ? parent.model.stamp : 0
            property int refreshes: 0
            onStampChanged: ++refreshes
            height: home.cellHeight + 20
            Row {
                x: 24
                spacing: 16
                Repeater {
                    model: rowItem.count
                    SearchResultCard {
                        required property int index
                        width: home.cellWidth
                        height: home.cellHeight
                        result: (rowItem.refreshes, home.resultAt(rowItem.first + index))
                    }
                }
            }
        }
    }

    UpdateNotificationWidget {
        y: 120
        width: parent.width
        onSnackRequested: (message, colour, durationMs) => snack.show(message, colour, durationMs)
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
