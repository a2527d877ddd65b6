import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The frame of a page of the narrow sign-up flow: its content centred in a scrolling column,
// with room for the keyboard of a small window.
Flickable {
    id: root

    default property alias content: column.data

    contentWidth: width
    contentHeight: Math.max(height, column.implicitHeight + 48)
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    ColumnLayout {
        id: column
        width: Math.min(root.width - 48, 480)
        x: (root.width - width) / 2
        y: Math.max(24, (root.height - implicitHeight) / 2)
        spacing: 16
    }
}
