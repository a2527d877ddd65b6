import QtQuick
import QtQuick.Controls
import Zerlith

// The banner that offers a newer version. It slides in from above each time it becomes
// visible; a critical one is red and cannot be closed.
Item {
    id: banner
    objectName: "updateBanner"

    // Snack bars are shown by the page; only while the banner is on screen.
    signal snackRequested(string message, color colour, int durationMs)

    height: state.shown ? card.height + 8 : 0
    clip: true

    UpdateNotificationWidgetState {
        id: state
        onChanged: if (shown) banner.slideIn()
        onSnackRequested: (message, failure, durationMs) => {
            if (state.shown)
                banner.snackRequested(message, failure ? Theme.openFailed : Theme.copiedLink, durationMs)
        }
    }
    readonly property color accent: state.critical ? Theme.updateCritical : Theme.updateNormal

    // Starts one banner height above its place (a constant: the banner's own height is 0 while
    // it is hidden, and a binding to it would leave the card out of sight).
    property real offset: -(68 + 8)
    function slideIn() {
        slideOut.stop()
        if (offset < 0 && !slide.running) {
            offset = -(card.height + 8)
            slide.restart()
        }
    }
    Component.onCompleted: if (state.shown) slideIn()

    NumberAnimation {
        id: slide
        target: banner
        property: "offset"
        to: 0
        duration: 500
        easing.type: Easing.OutCubic
    }
    NumberAnimation {
        id: slideOut
        target: banner
        property: "offset"
        to: -(card.height + 8)
        duration: 500
        easing.type: Easing.OutCubic
        onFinished: state.dismiss()
    }

    Rectangle {
        id: card
        objectName: "updateBannerCard"
        // Too narrow for the texts and the buttons side by side: the download button goes under
        // the texts.
        readonly property bool stacked: width < 560
        visible: state.shown
        x: 16
        y: 4 + banner.offset
        width: banner.width - 32
        height: stacked ? 16 + Math.max(36, texts.height) + 12 + download.height + 16 : 68
        radius: 12
        color: state.critical ? Theme.card : Theme.backgroundLight
        border.width: 1
        border.color: Theme.tinted(banner.accent, 0.3)

        Rectangle {
            id: mark
            x: 16
            y: card.stacked ? 16 : (card.height - height) / 2
            width: 36
            height: 36
            radius: 8
            color: Theme.tinted(banner.accent, 0.15)
            Icon {
                anchors.centerIn: parent
                width: 22
                height: 22
                name: state.critical ? "warning" : "update"
                color: banner.accent
            }
        }
        Column {
            id: texts
            anchors.left: mark.right
            anchors.leftMargin: 16
            anchors.right: card.stacked ? (closeButton.visible ? closeButton.left : parent.right) : download.left
            anchors.rightMargin: card.stacked && !closeButton.visible ? 16 : 12
            y: card.stacked ? 16 + Math.max(0, (36 - height) / 2) : (card.height - height) / 2
            spacing: 2
            ElidedLabel {
                objectName: "updateBannerTitle"
                width: parent.width
                text: state.title
                color: Theme.textPrimary
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
            ElidedLabel {
                objectName: "updateBannerVersion"
                width: parent.width
                text: state.versionText
                color: Theme.textFaint
                font.pixelSize: 13
            }
        }

        AbstractButton {
            id: download
            objectName: "updateDownloadButton"
            focusPolicy: Qt.NoFocus
            // Its width is set, not anchored, so that it comes back to its own once the window widens.
            width: card.stacked ? card.width - 32 : implicitWidth
            anchors.right: card.stacked || !closeButton.visible ? parent.right : closeButton.left
            anchors.rightMargin: card.stacked || !closeButton.visible ? 16 : 8
            y: card.stacked ? card.height - 16 - height : (card.height - height) / 2
            height: 36
            implicitWidth: downloadRow.implicitWidth + 24
            onClicked: state.download()
            background: Rectangle {
                radius: 8
                color: Theme.tinted(banner.accent, download.hovered ? 0.3 : 0.2)
                border.width: 1
                border.color: banner.accent
            }
            // Declared beside the deferred contentItem: an id inside it would undo the deferral.
            contentItem: downloadContent

            Item {
                id: downloadContent
                Row {
                    id: downloadRow
                    anchors.centerIn: parent
                    spacing: 6
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 16
                        height: 16
                        name: "download"
                        color: banner.accent
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Télécharger"
                        color: banner.accent
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                    }
                }
            }
        }
        AbstractButton {
            id: closeButton
            objectName: "updateCloseButton"
            visible: !state.critical
            focusPolicy: Qt.NoFocus
            anchors.right: parent.right
            anchors.rightMargin: 16
            y: card.stacked ? 16 : (card.height - height) / 2
            width: 36
            height: 36
            onClicked: slideOut.restart()
            contentItem: Item {
                Icon {
                    anchors.centerIn: parent
                    width: 18
                    height: 18
                    name: "close"
                    color: Theme.textMuted
                }
            }
        }
    }

    // The card's shadow.
    RoundedGlow {
        x: card.x
        y: card.y + 4
        width: card.width
        height: card.height
        visible: card.visible
        glowRadius: 10
        spread: 0.1
        cornerRadius: card.radius + glowRadius
        color: Theme.cardShadow
        z: -1
    }
}
