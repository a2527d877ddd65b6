import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

// The source step: a .torrent file and/or a magnet link.
ColumnLayout {
    id: root
    required property AddMediaScreenState form
    signal pickRequested()
    signal testRequested()
    spacing: 14

    Label {
        objectName: "sourceHeading"
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        text: root.form.sourceHeading
        color: Theme.textSecondary
        font.pixelSize: 15
        font.weight: Font.DemiBold
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: filePanel.implicitHeight + 32
        radius: Theme.radius
        color: Theme.panel
        border.color: Qt.rgba(1, 1, 1, 0.08)

        // On a narrow panel the two buttons go under the file's name.
        GridLayout {
            id: filePanel
            readonly property bool stacked: width < 400
            anchors.fill: parent
            anchors.margins: 16
            columns: stacked ? 2 : 3
            columnSpacing: 12
            rowSpacing: 12
            ColumnLayout {
                Layout.fillWidth: true
                Layout.columnSpan: filePanel.stacked ? 2 : 1
                spacing: 4
                Label {
                    text: "Fichier torrent"
                    color: Theme.textPrimary
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                }
                ElidedLabel {
                    objectName: "torrentFileName"
                    Layout.fillWidth: true
                    text: root.form.torrentFileName.length > 0 ? root.form.torrentFileName : "Aucun fichier sélectionné"
                    color: root.form.torrentFileName.length > 0 ? Theme.textPrimary : Theme.textMuted
                    font.pixelSize: 13
                    elide: Text.ElideMiddle
                }
            }
            Button {
                id: chooseButton
                objectName: "chooseTorrentButton"
                Layout.fillWidth: filePanel.stacked
                text: "Choisir"
                icon.width: 0
                leftPadding: 14
                rightPadding: 14
                contentItem: RowLayout {
                    spacing: 6
                    Item { Layout.fillWidth: true }
                    Icon { set: "add"; Layout.preferredWidth: 16; Layout.preferredHeight: 16; name: "upload" }
                    Label { text: "Choisir"; color: Theme.textPrimary; font.pixelSize: 14 }
                    Item { Layout.fillWidth: true }
                }
                background: Rectangle { radius: 8; color: Theme.info; opacity: chooseButton.down ? 0.8 : 1 }
                onClicked: root.pickRequested()
            }
            Button {
                id: testButton
                objectName: "testPickerButton"
                Layout.fillWidth: filePanel.stacked
                text: "Test"
                leftPadding: 14
                rightPadding: 14
                contentItem: RowLayout {
                    spacing: 6
                    Item { Layout.fillWidth: true }
                    Icon { set: "add"; Layout.preferredWidth: 16; Layout.preferredHeight: 16; name: "diagnostic" }
                    Label { text: "Test"; color: Theme.textPrimary; font.pixelSize: 14 }
                    Item { Layout.fillWidth: true }
                }
                background: Rectangle { radius: 8; color: Theme.warning; opacity: testButton.down ? 0.8 : 1 }
                onClicked: root.testRequested()
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        Rectangle { Layout.fillWidth: true; height: 1; color: Qt.rgba(1, 1, 1, 0.15) }
        Label { text: "OU"; color: Theme.textMuted; font.pixelSize: 13; font.weight: Font.DemiBold }
        Rectangle { Layout.fillWidth: true; height: 1; color: Qt.rgba(1, 1, 1, 0.15) }
    }

    Label {
        text: "Lien Magnet"
        color: Theme.textPrimary
        font.pixelSize: 14
        font.weight: Font.DemiBold
    }
    ScrollView {
        Layout.fillWidth: true
        // Up to three lines; longer links scroll inside.
        Layout.preferredHeight: Math.min(magnetField.implicitHeight, magnetField.topPadding + magnetField.bottomPadding
                                                                    + 3 * fontMetrics.lineSpacing)
        TextArea {
            id: magnetField
            objectName: "magnetField"
            placeholderText: "magnet:?xt=urn:btih:..."
            wrapMode: TextEdit.WrapAnywhere
            leftPadding: 14
            rightPadding: 14
            topPadding: 12
            bottomPadding: 12
            color: Theme.textPrimary
            font.pixelSize: 14
            Component.onCompleted: text = root.form.magnetText
            onTextChanged: if (text !== root.form.magnetText) root.form.magnetText = text
            // A paste takes only what fits: a huge text would freeze the window while it is laid out.
            Keys.onPressed: event => {
                if (!event.matches(StandardKey.Paste))
                    return
                event.accepted = true
                const from = magnetField.selectionStart
                const to = magnetField.selectionEnd
                const room = root.form.magnetLengthLimit - (magnetField.length - (to - from))
                magnetField.remove(from, to)
                magnetField.insert(from, root.form.clipboardText(room))
            }
            Connections {
                target: root.form
                function onFormChanged() {
                    if (magnetField.text !== root.form.magnetText)
                        magnetField.text = root.form.magnetText
                }
            }
            background: Rectangle {
                radius: Theme.radius
                color: Theme.inputFill
                border.color: magnetField.activeFocus ? Theme.info : Qt.rgba(1, 1, 1, 0.12)
            }
        }
    }
    FontMetrics {
        id: fontMetrics
        font: magnetField.font
    }
}
