import QtQuick
import QtQuick.Controls

// A floating message at the bottom of its parent, in the colour of its kind, for a few seconds.
// A new message replaces the one on show.
Rectangle {
    id: root
    objectName: "snackBar"

    property alias text: label.text

    function show(message, colour, durationMs) {
        label.text = message
        root.color = colour
        hideTimer.interval = durationMs > 0 ? durationMs : 4000
        root.visible = true
        hideTimer.restart()
    }

    visible: false
    z: 1000
    anchors.horizontalCenter: parent.horizontalCenter
    anchors.bottom: parent.bottom
    anchors.bottomMargin: 24
    width: Math.min(parent.width - 32, 720, Math.max(label.implicitWidth + 40, 280))
    height: label.implicitHeight + 28
    radius: 8
    color: "#333333"

    Label {
        id: label
        objectName: "snackBarText"
        anchors.fill: parent
        anchors.margins: 14
        color: "white"
        font.pixelSize: 14
        wrapMode: Text.WordWrap
        verticalAlignment: Text.AlignVCenter
    }

    Timer {
        id: hideTimer
        onTriggered: root.visible = false
    }
}
