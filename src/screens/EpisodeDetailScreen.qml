import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zerlith

// The page of one episode row: the series title and the episode code over the backdrop, the
// status, "Regarder" (or why not), the synopsis and a few facts.
Page {
    id: screen
    objectName: "episodeDetailScreen"
    required property var media

    Material.theme: Material.Dark
    background: Rectangle { color: Theme.background }

    EpisodeDetailScreenState {
        id: episode
        objectName: "episodeDetailScreenState"
        media: screen.media
    }

    Connections {
        target: episode.context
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
    StackView.onRemoved: episode.close()

    readonly property int headerHeight: 300
    readonly property int pinnedHeight: 56

    Flickable {
        id: content
        objectName: "episodeDetailContent"
        anchors.fill: parent
        contentWidth: width
        // Always scrolls, even when everything fits.
        contentHeight: Math.max(body.y + body.implicitHeight + 32, height + 1)
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: body
            x: 24
            y: screen.headerHeight + 24
            width: content.width - 48
            spacing: 24

            RowLayout {
                Layout.fillWidth: true
                spacing: 16
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Label {
                        objectName: "episodeSeriesTitle"
                        Layout.fillWidth: true
                        text: episode.seriesTitle
                        color: Theme.textPrimary
                        font.pixelSize: 28
                        font.weight: Font.Bold
                        elide: Text.ElideRight
                    }
                    Label {
                        objectName: "episodeCodeText"
                        Layout.fillWidth: true
                        text: episode.episodeTitle
                        color: Theme.tinted(Theme.textPrimary, 0.8)
                        font.pixelSize: 20
                        elide: Text.ElideRight
                    }
                }
                Rectangle {
                    objectName: "episodeStatusBadge"
                    visible: episode.badgeText.length > 0
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: badgeText.implicitWidth + 20
                    implicitHeight: 28
                    radius: 6
                    color: episode.isProcessing ? Theme.warning : Theme.error
                    Label {
                        id: badgeText
                        objectName: "episodeStatusBadgeText"
                        anchors.centerIn: parent
                        text: episode.badgeText
                        color: Theme.textPrimary
                        font.pixelSize: 12
                        font.weight: Font.Bold
                    }
                }
            }

            Button {
                id: watch
                objectName: "episodePlayButton"
                visible: episode.canPlay
                Layout.fillWidth: true
                Layout.preferredHeight: 52
                font.capitalization: Font.MixedCase
                contentItem: RowLayout {
                    spacing: 10
                    Item { Layout.fillWidth: true }
                    Icon { set: "detail"; Layout.preferredWidth: 22; Layout.preferredHeight: 22; name: "play" }
                    Label { text: "Regarder"; color: Theme.textPrimary; font.pixelSize: 16; font.weight: Font.Bold }
                    Item { Layout.fillWidth: true }
                }
                background: Rectangle {
                    radius: 10
                    color: watch.down ? Theme.playRedPressed : Theme.playRed
                }
                onClicked: Navigator.openVideoPlayer(episode.media)
            }
            Rectangle {
                objectName: "episodeUnavailable"
                visible: !episode.canPlay
                Layout.fillWidth: true
                Layout.preferredHeight: 52
                radius: 10
                color: Theme.card
                RowLayout {
                    anchors.centerIn: parent
                    spacing: 10
                    Icon {
                        set: "detail"
                        Layout.preferredWidth: 22
                        Layout.preferredHeight: 22
                        name: episode.isProcessing ? "hourglass" : "error"
                        color: Theme.textSecondary
                    }
                    Label {
                        objectName: "episodeUnavailableText"
                        text: episode.unavailableText
                        color: Theme.textSecondary
                        font.pixelSize: 16
                    }
                }
            }

            Button {
                objectName: "episodeProcessAgainButton"
                visible: episode.canProcessAgain
                Layout.fillWidth: true
                flat: true
                text: "Traiter à nouveau"
                onClicked: episode.processAgain()
            }

            ColumnLayout {
                visible: episode.overview.length > 0
                Layout.fillWidth: true
                spacing: 10
                Label { text: "Synopsis"; color: Theme.textPrimary; font.pixelSize: 20; font.weight: Font.Bold }
                Label {
                    objectName: "episodeOverview"
                    Layout.fillWidth: true
                    text: episode.overview
                    color: Theme.tinted(Theme.textPrimary, 0.8)
                    font.pixelSize: 16
                    lineHeight: 1.5
                    wrapMode: Text.WordWrap
                }
            }

            ColumnLayout {
                objectName: "episodeInformation"
                visible: episode.information.length > 0
                Layout.fillWidth: true
                spacing: 10
                Label { text: "Informations"; color: Theme.textPrimary; font.pixelSize: 20; font.weight: Font.Bold }
                Repeater {
                    model: episode.information
                    DetailRow {
                        required property var modelData
                        Layout.fillWidth: true
                        labelWidth: 100
                        labelColor: Theme.textFaint
                        label: modelData.label + ":"
                        value: modelData.value
                    }
                }
            }
        }
    }

    // The collapsing header: 300 pixels, pinned at the bar's height once scrolled.
    Item {
        id: header
        objectName: "episodeHeader"
        anchors.left: parent.left
        anchors.right: parent.right
        height: Math.max(screen.pinnedHeight, screen.headerHeight - content.contentY)
        clip: true

        Rectangle {
            anchors.fill: parent
            color: Theme.menu
            visible: !backdrop.visible
            Icon {
                set: "detail"
                anchors.centerIn: parent
                width: 80
                height: 80
                name: "tv"
                color: Theme.placeholderIcon
                opacity: header.height / screen.headerHeight
            }
        }
        Image {
            id: backdrop
            objectName: "episodeBackdrop"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: screen.headerHeight
            source: episode.backgroundUrl
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            visible: episode.backgroundUrl.length > 0 && status !== Image.Error
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0.0; color: "transparent" }
                GradientStop { position: 1.0; color: Theme.badgeDim }
            }
        }
        RoundButton {
            objectName: "episodeBackButton"
            x: 12
            y: 8
            width: 40
            height: 40
            contentItem: Item {
                Icon { set: "detail"; anchors.centerIn: parent; width: 22; height: 22; name: "back" }
            }
            background: Rectangle { radius: 20; color: Theme.cardShadow }
            onClicked: screen.StackView.view ? screen.StackView.view.pop() : undefined
        }
    }

    ProcessTorrentDialog {
        id: confirmation
        context: episode.context
    }

    SnackBar {
        id: snack
    }
}
