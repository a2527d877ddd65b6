import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zerlith

// The sign-up pages' buttons: filled in a colour (blue, green or white), or a quiet outline for
// "back"; a small white spinner replaces the label while `busy`.
Button {
    id: root

    property color fill: Theme.accent
    property color labelColor: Theme.textPrimary
    property bool outlined: false
    property bool busy: false

    implicitHeight: Math.max(48, implicitContentHeight + 16)
    font.pixelSize: 15
    font.weight: Font.DemiBold

    TextMetrics {
        id: captionMetrics
        font: root.font
        text: root.text
    }

    contentItem: Item {
        implicitWidth: captionMetrics.width
        // As tall as the caption (its first child).
        implicitHeight: children[0].implicitHeight
        // A label longer than the button takes two lines.
        Label {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            visible: !root.busy
            text: root.text
            font: root.font
            color: root.outlined ? Theme.textPrimary : root.labelColor
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        BusyIndicator {
            objectName: "busySpinner"
            anchors.centerIn: parent
            visible: root.busy
            running: root.busy
            width: 24
            height: 24
            Material.accent: Theme.textPrimary
        }
    }

    background: Rectangle {
        radius: 12
        color: root.outlined ? "transparent" : root.fill
        opacity: root.enabled || root.busy ? (root.down ? 0.85 : 1.0) : 0.35
        border.width: root.outlined ? 1 : 0
        border.color: Theme.outlineStrong
    }
}
