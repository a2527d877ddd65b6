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
        text: root.form.sourceHeading
        color: Theme.textSecondary
        font.pixelSize: 15
        font.weight: Font.DemiBold
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: filePanel.implicitHeight + 32
        radius: Theme.radius
        color: "#1C1C26"
        border.color: Qt.rgba(1, 1, 1, 0.08)

        RowLayout {
            id: filePanel
            anchors.fill: parent
            anchors.margins: 16
            spacing: 12
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Label {
                    text: "Fichier torrent"
                    color: Theme.textPrimary
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                }
                Label {
                    objectName: "torrentFileName"
                    Layout.fillWidth: true
                    text: root.form.torrentFileName.length > 0 ? root.form.torrentFileName : "Aucun fichier sélectionné"
                    color: root.form.torrentFileName.length > 0 ? Theme.textPrimary : Theme.textMuted
                    font.pixelSize: 13
                    elide: Text.ElideMiddle
                }
            }
            Button {
                objectName: "chooseTorrentButton"
                text: "Choisir"
                font.capitalization: Font.MixedCase
                icon.width: 0
                leftPadding: 14
                rightPadding: 14
                contentItem: RowLayout {
                    spacing: 6
                    LineIcon { Layout.preferredWidth: 16; Layout.preferredHeight: 16; name: "upload" }
                    Label { text: "Choisir"; color: "white"; font.pixelSize: 14 }
                }
                background: Rectangle { radius: 8; color: Theme.info; opacity: parent.down ? 0.8 : 1 }
                onClicked: root.pickRequested()
            }
            Button {
                objectName: "testPickerButton"
                text: "Test"
                font.capitalization: Font.MixedCase
                leftPadding: 14
                rightPadding: 14
                contentItem: RowLayout {
                    spacing: 6
                    LineIcon { Layout.preferredWidth: 16; Layout.preferredHeight: 16; name: "diagnostic" }
                    Label { text: "Test"; color: "white"; font.pixelSize: 14 }
                }
                background: Rectangle { radius: 8; color: Theme.warning; opacity: parent.down ? 0.8 : 1 }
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
            Connections {
                target: root.form
                function onFormChanged() {
                    if (magnetField.text !== root.form.magnetText)
                        magnetField.text = root.form.magnetText
                }
            }
            background: Rectangle {
                radius: Theme.radius
                color: "#1E1E2A"
                border.color: magnetField.activeFocus ? Theme.info : Qt.rgba(1, 1, 1, 0.12)
            }
        }
    }
    FontMetrics {
        id: fontMetrics
        font: magnetField.font
    }
}
