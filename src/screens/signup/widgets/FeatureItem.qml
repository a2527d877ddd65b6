import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

// One selling point of the wizard's left panel: an icon in a small rounded square, a title and
// a smaller subtitle.
RowLayout {
    id: root

    property string icon
    property string title
    property string subtitle

    spacing: 12

    Rectangle {
        Layout.preferredWidth: 36
        Layout.preferredHeight: 36
        Layout.alignment: Qt.AlignTop
        radius: 8
        color: Qt.rgba(0.4, 0.49, 0.92, 0.2)
        Text {
            anchors.centerIn: parent
            text: root.icon
            color: Theme.accentPale
            font.pixelSize: 18
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Label {
            Layout.fillWidth: true
            text: root.title
            color: Theme.textPrimary
            font.pixelSize: 14
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            text: root.subtitle
            color: Theme.textFaint
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
    }
}
