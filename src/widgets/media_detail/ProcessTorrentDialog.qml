import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The yes/no question before a torrent is processed. Closing it without a button answers no.
Dialog {
    id: dialog
    objectName: "processTorrentDialog"
    property var context: null
    property string message
    property string cancelText
    property string acceptText
    property bool answered: false

    modal: true
    dim: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // Centred on the page that shows it.
    width: Math.min(460, (parent ? parent.width : 460) - 48)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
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

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.6) }
    background: Rectangle {
        color: "#1A1A1A"
        radius: 12
    }
    header: Label {
        objectName: "processTorrentDialogTitle"
        text: dialog.title
        color: "white"
        font.pixelSize: 20
        font.weight: Font.Bold
        padding: 24
        bottomPadding: 0
    }
    contentItem: Label {
        objectName: "processTorrentDialogText"
        text: dialog.message
        color: "white"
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
