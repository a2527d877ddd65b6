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
        onSnackRequested: (message, colour, durationMs) => {
            if (state.shown)
                banner.snackRequested(message, colour, durationMs)
        }
    }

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
        visible: state.shown
        x: 16
        y: 4 + banner.offset
        width: banner.width - 32
        height: 68
        radius: 12
        color: state.critical ? "#2C2C2C" : "#1A1A1A"
        border.width: 1
        border.color: Qt.rgba(state.accent.r, state.accent.g, state.accent.b, 0.3)

        Row {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 16
            spacing: 16

            Rectangle {
                width: 36
                height: 36
                radius: 8
                color: Qt.rgba(state.accent.r, state.accent.g, state.accent.b, 0.15)
                Icon {
                    anchors.centerIn: parent
                    width: 22
                    height: 22
                    name: state.critical ? "warning" : "update"
                    color: state.accent
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Label {
                    objectName: "updateBannerTitle"
                    text: state.title
                    color: "white"
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                }
                Label {
                    objectName: "updateBannerVersion"
                    text: state.versionText
                    color: Qt.rgba(1, 1, 1, 0.6)
                    font.pixelSize: 13
                }
            }
        }

        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.rightMargin: 16
            spacing: 8

            AbstractButton {
                id: download
                objectName: "updateDownloadButton"
                focusPolicy: Qt.NoFocus
                height: 36
                implicitWidth: downloadRow.implicitWidth + 24
                onClicked: state.download()
                background: Rectangle {
                    radius: 8
                    color: Qt.rgba(state.accent.r, state.accent.g, state.accent.b, download.hovered ? 0.3 : 0.2)
                    border.width: 1
                    border.color: state.accent
                }
                contentItem: Item {
                    Row {
                        id: downloadRow
                        anchors.centerIn: parent
                        spacing: 6
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 16
                            height: 16
                            name: "download"
                            color: state.accent
                        }
                        Label {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Télécharger"
                            color: state.accent
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                        }
                    }
                }
            }
            AbstractButton {
                objectName: "updateCloseButton"
                visible: !state.critical
                focusPolicy: Qt.NoFocus
                width: 36
                height: 36
                onClicked: slideOut.restart()
                contentItem: Item {
                    Icon {
                        anchors.centerIn: parent
                        width: 18
                        height: 18
                        name: "close"
                        color: Qt.rgba(1, 1, 1, 0.5)
                    }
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
        color: Qt.rgba(0, 0, 0, 0.5)
        z: -1
    }
}
