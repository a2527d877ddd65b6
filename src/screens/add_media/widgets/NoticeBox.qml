import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

// An orange notice with a warning icon.
Rectangle {
    id: notice
    property alias text: label.text
    Layout.fillWidth: true
    implicitHeight: 52
    radius: Theme.radius
    color: Qt.rgba(1, 0.6, 0, 0.12)
    border.color: Qt.rgba(1, 0.6, 0, 0.4)

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 12
        Icon { set: "add"; Layout.preferredWidth: 20; Layout.preferredHeight: 20; name: "warning"; color: Theme.warning }
        Label {
            id: label
            objectName: "noticeText"
            Layout.fillWidth: true
            color: Theme.warning
            font.pixelSize: 14
            wrapMode: Text.WordWrap
        }
    }
}
