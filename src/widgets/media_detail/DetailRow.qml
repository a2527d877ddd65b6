import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

// One label and value row of the detail pages.
RowLayout {
    id: detailRow
    property string label
    property string value
    property int labelWidth: 80
    property color labelColor: Theme.textMuted
    spacing: 12

    Label {
        Layout.preferredWidth: detailRow.labelWidth
        Layout.alignment: Qt.AlignTop
        text: detailRow.label
        color: detailRow.labelColor
        font.pixelSize: 14
        font.weight: Font.DemiBold
        wrapMode: Text.WordWrap
    }
    Label {
        Layout.fillWidth: true
        text: detailRow.value
        color: Theme.textPrimary
        font.pixelSize: 14
        wrapMode: Text.WrapAnywhere
    }
}
