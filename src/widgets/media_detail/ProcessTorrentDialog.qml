import QtQuick
import QtQuick.Controls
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
    // The buttons are laid out with the text, which the dialog sizes to its own width as the
    // window changes: they stay inside it, and go one under the other when they no longer fit
    // side by side.
    contentItem: Column {
        spacing: 16
        Label {
            objectName: "processTorrentDialogText"
            width: parent.width
            text: dialog.message
            color: Theme.textPrimary
            font.pixelSize: 15
            wrapMode: Text.WordWrap
        }
        Flow {
            objectName: "processTorrentButtons"
            width: parent.width
            layoutDirection: Qt.RightToLeft
            spacing: 8
            Button {
                objectName: "processTorrentConfirm"
                text: dialog.acceptText
                flat: true
                font.capitalization: Font.MixedCase
                onClicked: dialog.reply(true)
            }
            Button {
                objectName: "processTorrentCancel"
                text: dialog.cancelText
                flat: true
                font.capitalization: Font.MixedCase
                onClicked: dialog.reply(false)
            }
        }
    }
    onClosed: reply(false)
}
