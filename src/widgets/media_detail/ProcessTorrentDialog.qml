import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

// The yes/no question before a torrent is processed. Closing it without a button answers no.
AppDialog {
    id: dialog
    objectName: "processTorrentDialog"
    property var context: null
    property string message
    property string cancelText
    property string acceptText
    property bool answered: false

    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    implicitWidth: 460
    windowMargin: 24
    padding: 24

    function ask(title, text, cancel, accept) {
        dialog.title = title
        message = text
        cancelText = cancel
        acceptText = accept
        answered = false
        open()
    }
    function reply(yes) {
        if (answered)
            return
        answered = true
        close()
        if (context)
            context.answer(yes)
    }

    background: Rectangle {
        color: Theme.backgroundLight
        radius: 12
    }
    header: Label {
        objectName: "processTorrentDialogTitle"
        text: dialog.title
        color: Theme.textPrimary
        font.pixelSize: 20
        font.weight: Font.Bold
        wrapMode: Text.WordWrap
        padding: 24
        bottomPadding: 0
    }
    contentItem: Label {
        objectName: "processTorrentDialogText"
        text: dialog.message
        color: Theme.textPrimary
        font.pixelSize: 15
        wrapMode: Text.WordWrap
    }
    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        Button {
            objectName: "processTorrentCancel"
            text: dialog.cancelText
            flat: true
            font.capitalization: Font.MixedCase
            Layout.bottomMargin: 16
            onClicked: dialog.reply(false)
        }
        Button {
            objectName: "processTorrentConfirm"
            text: dialog.acceptText
            flat: true
            font.capitalization: Font.MixedCase
            Layout.rightMargin: 16
            Layout.bottomMargin: 16
            onClicked: dialog.reply(true)
        }
    }
    onClosed: reply(false)
}
