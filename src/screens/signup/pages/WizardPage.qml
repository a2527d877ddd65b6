import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

// The frame of a wizard page: a title, a line of text, the page's content and its buttons at the
// bottom. A page taller than the card scrolls.
Flickable {
    id: root

    property string title
    property string text
    default property alias content: body.data
    property alias buttons: buttonRow.data
    // The page's buttons, which the wizard's messages leave free.
    readonly property alias buttonRow: buttonRow

    // Small cards keep less room around the page.
    readonly property int margin: width < 420 ? 24 : 40

    contentWidth: width
    contentHeight: Math.max(height, column.implicitHeight + 2 * margin)
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    ScrollBar.vertical: ScrollBar {}

    ColumnLayout {
        id: column
        x: root.margin
        y: root.margin
        width: root.width - 2 * root.margin
        height: root.contentHeight - 2 * root.margin
        spacing: 12

        Label {
            objectName: "pageTitle"
            Layout.fillWidth: true
            visible: root.title.length > 0
            text: root.title
            color: Theme.textPrimary
            font.pixelSize: root.width < 420 ? 24 : 30
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            visible: root.text.length > 0
            text: root.text
            color: Theme.textSecondary
            font.pixelSize: 15
            wrapMode: Text.Wrap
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
