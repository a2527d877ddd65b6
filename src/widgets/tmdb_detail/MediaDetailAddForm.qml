import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zerlith

// The add form: a .torrent file or a magnet link, for a series the season and episode, and
// "Ajouter" / "Annuler". Everything it shows lives in the screen's state.
Rectangle {
    id: form
    objectName: "addForm"
    required property TmdbMediaDetailScreenState detail
    signal pickRequested()
    // "Ajouter" and "Annuler", which the window's messages leave free.
    readonly property alias buttonRow: buttonRow

    implicitHeight: column.implicitHeight + 48
    radius: Theme.radiusLarge
    color: Theme.formBox
    border.color: Qt.rgba(1, 1, 1, 0.08)

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: "Ajouter à ma bibliothèque"
            color: Theme.textPrimary
            font.pixelSize: 20
            font.weight: Font.DemiBold
        }

        // The torrent source.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: fileColumn.implicitHeight + 32
            radius: Theme.radius
            color: Theme.formField
            ColumnLayout {
                id: fileColumn
                anchors.fill: parent
                anchors.margins: 16
                spacing: 12
                Label { Layout.fillWidth: true; text: "Fichier Torrent"; color: Theme.textPrimary; font.pixelSize: 15; font.weight: Font.DemiBold }
                RowLayout {
                    Layout.fillWidth: true
                    visible: form.detail.torrentFileName.length === 0
                    spacing: 10
                    Icon { set: "add"; Layout.preferredWidth: 20; Layout.preferredHeight: 20; name: "upload"; color: Theme.textMuted }
                    Label { Layout.fillWidth: true; text: "Aucun fichier sélectionné"; color: Theme.textMuted; font.pixelSize: 14; wrapMode: Text.Wrap }
                    Button {
                        objectName: "chooseTorrentButton"
                        text: "Choisir"
                        contentItem: RowLayout {
                            spacing: 6
                            Icon { set: "add"; Layout.preferredWidth: 16; Layout.preferredHeight: 16; name: "upload" }
                            Label { text: "Choisir"; color: Theme.textPrimary; font.pixelSize: 14 }
                        }
                        background: Rectangle { radius: 8; color: Theme.info }
                        onClicked: form.pickRequested()
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    visible: form.detail.torrentFileName.length > 0
                    implicitHeight: 48
                    radius: 8
                    color: Qt.rgba(0.3, 0.69, 0.31, 0.15)
                    border.color: Theme.success
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 12
                        anchors.rightMargin: 4
                        spacing: 10
                        Icon { set: "add"; Layout.preferredWidth: 18; Layout.preferredHeight: 18; name: "checkCircle"; color: Theme.success }
                        ElidedLabel {
                            objectName: "torrentFileName"
                            Layout.fillWidth: true
                            text: form.detail.torrentFileName
                            color: Theme.textPrimary
                            font.pixelSize: 14
                            maximumLineCount: 1
                        }
                        ToolButton {
                            objectName: "removeTorrentButton"
                            contentItem: Item { Icon { set: "add"; anchors.centerIn: parent; width: 16; height: 16; name: "close"; color: Theme.error } }
                            onClicked: form.detail.selectTorrentFile("")
                        }
                    }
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

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Label { Layout.fillWidth: true; text: "Lien Magnet"; color: Theme.textSecondary; font.pixelSize: 13 }
            ScrollView {
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(magnetField.implicitHeight,
                                                 magnetField.topPadding + magnetField.bottomPadding + 3 * metrics.lineSpacing)
                TextArea {
                    id: magnetField
                    objectName: "magnetField"
                    placeholderText: "Collez votre lien magnet ici..."
                    wrapMode: TextEdit.WrapAnywhere
                    leftPadding: 14
                    rightPadding: 14
                    topPadding: 12
                    bottomPadding: 12
                    color: Theme.textPrimary
                    font.pixelSize: 14
                    Component.onCompleted: text = form.detail.magnetText
                    onTextChanged: if (text !== form.detail.magnetText) form.detail.editMagnet(text)
                    Connections {
                        target: form.detail
                        function onFormChanged() {
                            if (magnetField.text !== form.detail.magnetText)
                                magnetField.text = form.detail.magnetText
                        }
                    }
                    background: Rectangle {
                        radius: Theme.radius
                        color: Theme.formField
                        border.color: magnetField.activeFocus ? Theme.info : Qt.rgba(1, 1, 1, 0.12)
                    }
                }
            }
            FontMetrics { id: metrics; font: magnetField.font }
        }

        EpisodeChoice {
            Layout.fillWidth: true
            visible: form.detail.isSeries
            detail: form.detail
            namePrefix: "form"
        }

        RowLayout {
            id: buttonRow
            Layout.fillWidth: true
            spacing: 16
            Button {
                id: addButton
                objectName: "addButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: 48
                enabled: !form.detail.isAdding
                text: "Ajouter"
                contentItem: Item {
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                        visible: !form.detail.isAdding
                        text: addButton.text
                        color: Theme.textPrimary
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                    }
                    BusyIndicator {
                        anchors.centerIn: parent
                        width: 24
                        height: 24
                        visible: form.detail.isAdding
                        running: visible
                        Material.accent: Theme.textPrimary
                    }
                }
                background: Rectangle { radius: Theme.radius; color: Theme.info; opacity: addButton.enabled ? 1 : 0.6 }
                onClicked: form.detail.add()
            }
            Button {
                id: cancelButton
                objectName: "cancelAddButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: 48
                text: "Annuler"
                contentItem: Label {
                    text: cancelButton.text
                    color: Theme.textPrimary
                    wrapMode: Text.Wrap
                    font.pixelSize: 16
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle { radius: Theme.radius; color: "transparent"; border.color: Qt.rgba(1, 1, 1, 0.4) }
                onClicked: form.detail.toggleAddForm()
            }
        }
    }
}
