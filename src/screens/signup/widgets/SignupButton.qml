import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The sign-up pages' buttons: filled in a colour (blue, green or white), or a quiet outline for
// "back"; a small white spinner replaces the label while `busy`.
Button {
    id: root

    property color fill: "#667EEA"
    property color labelColor: "white"
    property bool outlined: false
    property bool busy: false

    implicitHeight: 48
    font.pixelSize: 15
    font.weight: Font.DemiBold
    font.capitalization: Font.MixedCase

    contentItem: Item {
        implicitWidth: caption.implicitWidth
        implicitHeight: caption.implicitHeight
        Label {
            id: caption
            anchors.centerIn: parent
            visible: !root.busy
            text: root.text
            font: root.font
            color: root.outlined ? "white" : root.labelColor
        }
        BusyIndicator {
            objectName: "busySpinner"
            anchors.centerIn: parent
            visible: root.busy
            running: root.busy
            width: 24
            height: 24
            Material.accent: "white"
        }
    }

    background: Rectangle {
        radius: 12
        color: root.outlined ? "transparent" : root.fill
        opacity: root.enabled || root.busy ? (root.down ? 0.85 : 1.0) : 0.35
        border.width: root.outlined ? 1 : 0
        border.color: Qt.rgba(1, 1, 1, 0.3)
    }
}
