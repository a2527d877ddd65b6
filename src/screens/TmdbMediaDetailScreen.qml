import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Zerlith

// One TMDb title outside the library: its details, for a series the season and episode choice,
// playing the user's copy, adding it, the favourite and sharing.
Page {
    id: root
    objectName: "tmdbMediaDetailScreen"

    // The search row or suggestion opened (a `SearchResult`).
    property var searchResult

    Material.theme: Material.Dark
    background: Rectangle { color: Theme.background }

    readonly property bool shown: StackView.view === null || StackView.status === StackView.Active
    // What the window's messages leave free: the action row, and the add form while it is open.
    readonly property var snackBarAvoid: addFormLoader.item ? [actionRow, (addFormLoader.item as MediaDetailAddForm).buttonRow] : [actionRow]

    function close() {
        if (root.StackView.view && root.StackView.status === StackView.Active)
            root.StackView.view.pop()
    }

    TmdbMediaDetailScreenState {
        id: detailState
        objectName: "tmdbDetailState"
        searchResult: root.searchResult
        onSnackBar: (message, colour, duration) => {
            if (root.shown)
                Navigator.showMessage(message, colour, duration)
        }
        onPlayRequested: media => {
            if (root.shown)
                Navigator.openVideoPlayer(media)
        }
    }

    FileDialog {
        id: torrentDialog
        objectName: "torrentFileDialog"
        title: "Sélectionner un fichier torrent"
        fileMode: FileDialog.OpenFile
        nameFilters: ["Fichiers torrent (*.torrent)"]
        onAccepted: detailState.torrentFilesChosen(selectedFiles)
    }

    BusyIndicator {
        objectName: "tmdbDetailSpinner"
        anchors.centerIn: parent
        visible: detailState.loading
        running: visible
    }

    Label {
        objectName: "tmdbDetailError"
        anchors.centerIn: parent
        visible: !detailState.loading && !detailState.hasDetail
        text: "Erreur lors du chargement des détails"
        color: "white"
        font.pixelSize: 18
    }

    Flickable {
        id: page
        objectName: "tmdbDetailContent"
        anchors.fill: parent
        visible: !detailState.loading && detailState.hasDetail
        contentWidth: width
        contentHeight: column.implicitHeight + 24
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            width: page.width
            spacing: 0

            MediaDetailHero {
                Layout.fillWidth: true
                detail: detailState
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                Layout.topMargin: 24
                spacing: 24

                MediaDetailInfo { Layout.fillWidth: true; detail: detailState }
                MediaDetailSeasons { Layout.fillWidth: true; visible: detailState.isSeries; detail: detailState }
                MediaDetailCast { Layout.fillWidth: true; detail: detailState }
                MediaDetailSimilar { Layout.fillWidth: true; detail: detailState }
                MediaDetailActions { id: actionRow; Layout.fillWidth: true; detail: detailState }
                // The form is made from its file and handed the state as it is made: what a
                // Loader makes may not use this file's objects (that takes pragma
                // ComponentBehavior: Bound, whose components Qt 6.4's Loader refuses to make).
                Loader {
                    id: addFormLoader
                    Layout.fillWidth: true
                    active: detailState.showAddForm
                    visible: active
                    Component.onCompleted: setSource("../widgets/tmdb_detail/MediaDetailAddForm.qml", { detail: detailState })
                }
                Connections {
                    target: addFormLoader.item as MediaDetailAddForm
                    function onPickRequested() { torrentDialog.open() }
                }
            }
        }
    }

    MediaDetailAppBar {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        visible: page.visible
        detail: detailState
        scrolled: page.contentY
        onBack: root.close()
    }

    // While loading, and after a failed load, only a way back.
    ToolButton {
        objectName: "tmdbDetailPlainBackButton"
        visible: !page.visible
        x: 8
        y: 8
        contentItem: Item { Icon { set: "add"; anchors.centerIn: parent; width: 22; height: 22; name: "back" } }
        onClicked: root.close()
    }
}
