import QtQuick
import Zerlith

// An episode's status on a coloured chip.
Rectangle {
    id: chip
    objectName: "statusChip"
    // The status's wire text and its label.
    property string status
    property string text

    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 6
    radius: height / 2
    color: Theme.statusColor(status)

    Text {
        id: label
        anchors.centerIn: parent
        text: chip.text
        color: Theme.textPrimary
        font.pixelSize: 12
    }
}
