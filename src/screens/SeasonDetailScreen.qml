import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zerlith

// The episodes of one season: its header, one card per episode, and in the bar the season-pack
// import (the add-torrent dialog) and a reload.
Page {
    id: screen
    objectName: "seasonDetailScreen"
    required property var series
    required property int seasonNumber

    Material.theme: Material.Dark
    background: Rectangle { color: Theme.background }

    SeasonDetailScreenState {
        id: season
        series: screen.series
        seasonNumber: screen.seasonNumber
        onPlayRequested: (media) => screen.play(media)
        onEpisodeNotAvailable: (title) => {
            notAvailableDialog.episodeTitle = title
            notAvailableDialog.open()
        }
        onDownloadInfoRequested: (title, status, debridId, magnet) => {
            downloadInfoDialog.title = title
            downloadInfoDialog.status = status
            downloadInfoDialog.debridId = debridId
            downloadInfoDialog.magnet = magnet
            downloadInfoDialog.open()
        }
        onSnackBar: (message, success) => snack.show(message, success ? Theme.success : Theme.error, 4000)
    }

    Connections {
        target: season.context
        function onConfirmationRequested(title, text, cancelText, acceptText) {
            confirmation.ask(title, text, cancelText, acceptText)
        }
        function onConfirmationWithdrawn() {
            confirmation.answered = true
            confirmation.close()
        }
        function onSnackBarRequested(text, tone, durationMs) {
            snack.show(text, tone === ProcessingScreenContext.Progress ? Theme.warning
                           : tone === ProcessingScreenContext.Success ? Theme.success : Theme.error, durationMs)
        }
    }
    StackView.onRemoved: season.close()

    function play(media) {
        Navigator.openVideoPlayer(media)
    }

    // Opens the add-torrent dialog for this season; it goes when it closes.
    function showAddTorrentModal() {
        console.debug("add-torrent dialog for", season.seriesTitle, season.seasonTitle)
        const dialog = addTorrentComponent.createObject(screen, {
            mediaTitle: season.seriesTitle,
            seasonTitle: season.seasonTitle
        })
        if (!dialog) {
            console.warn("the add-torrent dialog could not be made:", addTorrentComponent.errorString())
            return null
        }
        season.connectAddTorrentModal(dialog.modalState)
        dialog.open()
        return dialog
    }

    Component {
        id: addTorrentComponent
        AddTorrentModal {
            onClosed: destroy()
        }
    }

    header: ToolBar {
        Material.background: Theme.surface
        RowLayout {
            anchors.fill: parent
            spacing: 4
            ToolButton {
                objectName: "seasonBackButton"
                contentItem: Item { Icon { set: "season"; anchors.centerIn: parent; width: 22; height: 22; name: "back" } }
                onClicked: if (screen.StackView.view) screen.StackView.view.pop()
            }
            ElidedLabel {
                objectName: "seasonBarTitle"
                Layout.fillWidth: true
                text: season.barTitle
                font.pixelSize: Theme.fontTitle
                elide: Text.ElideRight
            }
            ToolButton {
                objectName: "addTorrentButton"
                contentItem: Item { Icon { set: "season"; anchors.centerIn: parent; width: 22; height: 22; name: "add" } }
                ToolTip.visible: hovered
                ToolTip.text: "Ajouter un torrent/magnet"
                onClicked: screen.showAddTorrentModal()
            }
            ToolButton {
                objectName: "seasonReloadButton"
                contentItem: Item { Icon { set: "season"; anchors.centerIn: parent; width: 22; height: 22; name: "refresh" } }
                onClicked: season.reload()
            }
        }
    }

    // With episodes, the header scrolls with them; otherwise it stands over the state's view.
    Item {
        id: body
        anchors.fill: parent
        anchors.margins: Theme.spacing
        readonly property bool listed: season.episodesStatus === SeasonDetailScreenState.Data

        SeasonHeader {
            id: fixedHeader
            visible: !body.listed
            width: parent.width
            title: season.seasonTitle
            year: season.seasonYear
            overview: season.seasonOverview
            posterUrl: season.seasonPosterUrl
        }

        Item {
            anchors.top: body.listed ? parent.top : fixedHeader.bottom
            anchors.topMargin: body.listed ? 0 : Theme.spacingLarge
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom

            LoadStateView {
                anchors.fill: parent
                name: "episodes"
                loading: season.episodesStatus === SeasonDetailScreenState.Loading
                failed: season.episodesStatus === SeasonDetailScreenState.Error
                empty: season.episodesStatus === SeasonDetailScreenState.Empty
                errorText: season.errorText
                emptyText: "Aucun épisode trouvé"
                onRetryClicked: season.retry()
            }

            EpisodeList {
                id: episodeList
                objectName: "episodesList"
                anchors.fill: parent
                seasonState: season
                visible: season.episodesStatus === SeasonDetailScreenState.Data
                // A component of its own, the header reads the season through its list.
                header: Item {
                    id: listTop
                    readonly property EpisodeList list: ListView.view as EpisodeList
                    width: list.cardWidth
                    height: listHeader.height + Theme.spacingLarge
                    SeasonHeader {
                        id: listHeader
                        width: parent.width
                        title: listTop.list.seasonState.seasonTitle
                        year: listTop.list.seasonState.seasonYear
                        overview: listTop.list.seasonState.seasonOverview
                        posterUrl: listTop.list.seasonState.seasonPosterUrl
                    }
                }
            }
        }
    }

    AppDialog {
        id: notAvailableDialog
        objectName: "episodeNotAvailableDialog"
        property string episodeTitle
        implicitWidth: 460
        windowMargin: 24
        title: Texts.episodeNotAvailable
        Label {
            objectName: "episodeNotAvailableText"
            width: parent.width
            text: Texts.episodeNotAvailableMessage(notAvailableDialog.episodeTitle)
            wrapMode: Text.WordWrap
        }
        footer: DialogButtonBox {
            Button {
                objectName: "episodeNotAvailableOk"
                text: "OK"
                flat: true
                DialogButtonBox.buttonRole: Dialog.AcceptRole
            }
        }
    }

    AppDialog {
        id: downloadInfoDialog
        objectName: "downloadInfoDialog"
        property string status
        property string debridId
        property string magnet
        implicitWidth: 520
        windowMargin: 24
        // The episode's title in full, over as many lines as it takes.
        header: Label {
            objectName: "downloadInfoTitle"
            text: downloadInfoDialog.title
            wrapMode: Text.WordWrap
            padding: 24
            bottomPadding: 0
            font.pixelSize: Theme.fontTitle
            font.weight: Font.DemiBold
        }
        ColumnLayout {
            width: parent.width
            spacing: 8
            Label {
                objectName: "downloadInfoStatus"
                Layout.fillWidth: true
                text: Texts.statusLabel(downloadInfoDialog.status)
                wrapMode: Text.WrapAnywhere
            }
            Label {
                objectName: "downloadInfoDebridId"
                Layout.fillWidth: true
                visible: downloadInfoDialog.debridId.length > 0
                text: Texts.debridIdLabel(downloadInfoDialog.debridId)
                wrapMode: Text.WrapAnywhere
            }
            Label {
                objectName: "downloadInfoMagnet"
                Layout.fillWidth: true
                visible: downloadInfoDialog.magnet.length > 0
                text: "Magnet: " + downloadInfoDialog.magnet
                wrapMode: Text.WrapAnywhere
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "downloadInfoClose"
                text: Texts.close
                flat: true
                DialogButtonBox.buttonRole: Dialog.RejectRole
            }
        }
    }

    SnackBar {
        id: snack
    }

    ProcessTorrentDialog {
        id: confirmation
        context: season.context
    }
}
