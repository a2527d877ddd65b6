import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Zerlith

// The dialog that takes a season pack: a magnet link or a .torrent file. It runs the callback its
// opener gave (through `modalState`), waits for it and closes itself.
AppDialog {
    id: dialog
    objectName: "addTorrentModal"
    property alias mediaTitle: modalState.mediaTitle
    property alias seasonTitle: modalState.seasonTitle
    readonly property alias modalState: modalState
    readonly property alias fileDialog: fileDialog

    implicitWidth: 500
    padding: 24
    topPadding: 20
    closePolicy: Popup.CloseOnEscape
    Material.theme: Material.Dark
    Material.accent: Theme.info

    background: Rectangle {
        radius: 16
        color: Theme.dialog
        border.color: Qt.rgba(1, 1, 1, 0.08)
    }

    onClosed: modalState.dismiss()

    AddTorrentModalState {
        id: modalState
        onCloseRequested: dialog.close()
    }

    FileDialog {
        id: fileDialog
        objectName: "torrentFileDialog"
        title: ""
        fileMode: FileDialog.OpenFile
        nameFilters: ["*.torrent"]
        onAccepted: modalState.pickFile(selectedFile)
    }

    // On a low window the dialog keeps inside it and its content scrolls. The dialog's only item,
    // so that the dialog takes its height.
    Flickable {
        id: scroller
        anchors.fill: parent
        implicitHeight: content.implicitHeight
        contentWidth: width
        contentHeight: content.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            width: scroller.width
            spacing: 16

            // Header
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Icon { set: "season"; width: 30; height: 30; name: "addCircle"; color: Theme.info }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: "Ajouter un torrent"
                        color: Theme.textPrimary
                        font.pixelSize: Theme.fontTitle
                        font.bold: true
                    }
                    Label {
                        objectName: "addTorrentSubtitle"
                        Layout.fillWidth: true
                        text: modalState.subtitle
                        color: Theme.textGrey
                        font.pixelSize: Theme.fontSmall
                        wrapMode: Text.Wrap
                    }
                }
                ToolButton {
                    objectName: "addTorrentCloseButton"
                    Layout.alignment: Qt.AlignTop
                    contentItem: Item { Icon { set: "season"; anchors.centerIn: parent; width: 20; height: 20; name: "close" } }
                    onClicked: dialog.close()
                }
            }

            // Magnet
            Label {
                text: "Lien Magnet"
                color: Theme.textPrimary
                font.pixelSize: Theme.fontBody
                font.weight: Font.DemiBold
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: Math.max(52, Math.min(magnetField.implicitHeight, 3 * magnetField.font.pixelSize * 1.4 + 28))
                radius: 8
                color: "transparent"
                border.width: magnetField.activeFocus ? 2 : 1
                border.color: modalState.magnetError.length > 0 ? Theme.error
                            : magnetField.activeFocus ? Theme.info : Qt.rgba(1, 1, 1, 0.3)
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 6
                    spacing: 6
                    Icon {
                        set: "season"
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 14
                        width: 20
                        height: 20
                        name: "link"
                        color: Theme.textGrey
                    }
                    ScrollView {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        TextArea {
                            id: magnetField
                            objectName: "magnetField"
                            placeholderText: "magnet:?xt=urn:btih:..."
                            wrapMode: TextEdit.WrapAnywhere
                            background: null
                            color: Theme.textPrimary
                            font.pixelSize: Theme.fontSmall
                            text: modalState.magnetText
                            onTextChanged: modalState.magnetText = text
                            enabled: !modalState.isLoading
                        }
                    }
                }
            }
            Label {
                objectName: "magnetErrorText"
                Layout.fillWidth: true
                Layout.topMargin: -10
                visible: modalState.magnetError.length > 0
                text: modalState.magnetError
                color: Theme.errorSoft
                font.pixelSize: 12
                wrapMode: Text.WordWrap
            }
            Button {
                objectName: "pasteButton"
                Layout.topMargin: -10
                flat: true
                enabled: !modalState.isLoading
                contentItem: RowLayout {
                    spacing: 6
                    Icon { set: "season"; width: 16; height: 16; name: "paste"; color: Theme.info }
                    Label { text: "Coller depuis le presse-papiers"; color: Theme.info; font.pixelSize: Theme.fontSmall }
                }
                onClicked: modalState.pasteFromClipboard()
            }

            // OU
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Rectangle { Layout.fillWidth: true; height: 1; color: Qt.rgba(1, 1, 1, 0.2) }
                Label { text: "OU"; color: Theme.textGrey; font.pixelSize: Theme.fontSmall; font.bold: true }
                Rectangle { Layout.fillWidth: true; height: 1; color: Qt.rgba(1, 1, 1, 0.2) }
            }

            // File
            Label {
                text: "Fichier .torrent"
                color: Theme.textPrimary
                font.pixelSize: Theme.fontBody
                font.weight: Font.DemiBold
            }
            Rectangle {
                objectName: "torrentFileBox"
                Layout.fillWidth: true
                implicitHeight: fileColumn.implicitHeight + 32
                radius: 8
                color: fileArea.containsMouse ? Qt.rgba(1, 1, 1, 0.04) : "transparent"
                border.width: 1
                border.color: modalState.hasFile ? Theme.success : Qt.rgba(1, 1, 1, 0.3)
                ColumnLayout {
                    id: fileColumn
                    anchors.centerIn: parent
                    width: parent.width - 32
                    spacing: 6
                    Icon {
                        set: "season"
                        Layout.alignment: Qt.AlignHCenter
                        width: 32
                        height: 32
                        name: modalState.hasFile ? "checkCircle" : "uploadFile"
                        color: modalState.hasFile ? Theme.success : Theme.textGrey
                    }
                    Label {
                        objectName: "torrentFileName"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: modalState.hasFile ? modalState.fileName : "Choisir un fichier .torrent"
                        color: modalState.hasFile ? Theme.success : Theme.textGrey
                        font.pixelSize: Theme.fontSmall
                        elide: Text.ElideMiddle
                        ToolTip.visible: truncated && fileArea.containsMouse
                        ToolTip.text: text
                    }
                    Label {
                        objectName: "torrentFileSize"
                        Layout.alignment: Qt.AlignHCenter
                        visible: modalState.hasFile
                        text: modalState.fileSizeText
                        color: Theme.textGrey
                        font.pixelSize: 12
                    }
                }
                MouseArea {
                    id: fileArea
                    anchors.fill: parent
                    hoverEnabled: true
                    enabled: !modalState.isLoading
                    cursorShape: Qt.PointingHandCursor
                    onClicked: fileDialog.open()
                }
            }

            // Error
            Rectangle {
                objectName: "addTorrentError"
                Layout.fillWidth: true
                visible: modalState.errorMessage.length > 0
                implicitHeight: errorRow.implicitHeight + 24
                radius: 8
                color: Qt.rgba(0.96, 0.26, 0.21, 0.15)
                border.color: Theme.error
                RowLayout {
                    id: errorRow
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 8
                    Icon { set: "season"; Layout.alignment: Qt.AlignTop; width: 18; height: 18; name: "error"; color: Theme.error }
                    Label {
                        objectName: "addTorrentErrorText"
                        Layout.fillWidth: true
                        text: modalState.errorMessage
                        color: Theme.errorSoft
                        font.pixelSize: 13
                        wrapMode: Text.WordWrap
                    }
                }
            }

            // Actions
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8
                Button {
                    objectName: "addTorrentCancel"
                    text: "Annuler"
                    flat: true
                    enabled: !modalState.isLoading
                    onClicked: dialog.close()
                }
                Button {
                    objectName: "addTorrentSubmit"
                    enabled: !modalState.isLoading
                    highlighted: true
                    text: modalState.isLoading ? "" : "Ajouter"
                    implicitWidth: Math.max(96, implicitContentWidth + leftPadding + rightPadding)
                    BusyIndicator {
                        objectName: "addTorrentSpinner"
                        anchors.centerIn: parent
                        width: 22
                        height: 22
                        running: modalState.isLoading
                        visible: running
                    }
                    onClicked: modalState.submit()
                }
            }
        }
    }
}
