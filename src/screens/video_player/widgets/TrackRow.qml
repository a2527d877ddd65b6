import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// One row of a track dialog: a radio mark, the name and an optional second line.
ItemDelegate {
    id: row
    property bool marked
    property string secondLine

    contentItem: RowLayout {
        spacing: 16
        Rectangle {
            objectName: "mark"
            property bool checked: row.marked
            implicitWidth: 20
            implicitHeight: 20
            radius: 10
            color: "transparent"
            border.width: 2
            border.color: row.marked ? row.Material.primary : Qt.rgba(1, 1, 1, 0.7)
            Layout.alignment: Qt.AlignVCenter
            Rectangle {
                anchors.centerIn: parent
                width: 10
                height: 10
                radius: 5
                visible: row.marked
                color: row.Material.primary
            }
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Label { text: row.text; font.pixelSize: 16; Layout.fillWidth: true; elide: Text.ElideRight }
            Label {
                visible: row.secondLine.length > 0
                text: row.secondLine
                opacity: 0.7
                font.pixelSize: 13
                Layout.fillWidth: true
            }
        }
    }
}
