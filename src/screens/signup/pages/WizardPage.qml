import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The frame of a wizard page: a title, a line of text, the page's content and its buttons at the
// bottom.
Item {
    id: root

    property string title
    property string text
    default property alias content: body.data
    property alias buttons: buttonRow.data

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 40
        spacing: 12

        Label {
            objectName: "pageTitle"
            Layout.fillWidth: true
            visible: root.title.length > 0
            text: root.title
            color: "white"
            font.pixelSize: 30
            font.weight: Font.Bold
            wrapMode: Text.WordWrap
        }
        Label {
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            visible: root.text.length > 0
            text: root.text
            color: Qt.rgba(1, 1, 1, 0.7)
            font.pixelSize: 15
            wrapMode: Text.WordWrap
        }
        ColumnLayout {
            id: body
            Layout.fillWidth: true
            spacing: 14
        }
        Item {
            Layout.fillHeight: true
        }
        RowLayout {
            id: buttonRow
            Layout.fillWidth: true
            spacing: 12
        }
    }
}
