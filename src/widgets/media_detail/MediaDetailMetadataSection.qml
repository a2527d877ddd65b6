import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

// The credits card: director, cast, genre and IMDb id, each when the record has one.
Rectangle {
    id: root
    objectName: "mediaDetailMetadata"
    property var rows: []

    implicitHeight: column.implicitHeight + 40
    radius: Theme.radius
    color: Theme.faintPanel
    border.color: Theme.faintBorder

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 20
        spacing: 12

        Label {
            text: "Details"
            color: Theme.textPrimary
            font.pixelSize: 20
            font.weight: Font.Bold
        }
        Repeater {
            model: root.rows
            DetailRow {
                required property var modelData
                Layout.fillWidth: true
                label: modelData.label
                value: modelData.value
            }
        }
    }
}
