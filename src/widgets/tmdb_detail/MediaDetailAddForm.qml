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

    implicitHeight: column.implicitHeight + 48
    radius: Theme.radiusLarge
    color: "#1E1E24"
    border.color: Qt.rgba(1, 1, 1, 0.08)

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        Label {
            text: "Ajouter à ma bibliothèque"
            color: "white"
            font.pixelSize: 20
            font.weight: Font.DemiBold
        }

        // The torrent source.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: fileColumn.implicitHeight + 32
            radius: Theme.radius
            color: "#26262E"
            ColumnLayout {
                id: fileColumn
                anchors.fill: parent
                anchors.margins: 16
                spacing: 12
                Label { text: "Fichier Torrent"; color: "white"; font.pixelSize: 15; font.weight: Font.DemiBold }
                RowLayout {
                    Layout.fillWidth: true
                    visible: form.detail.torrentFileName.length === 0
                    spacing: 10
                    LineIcon { Layout.preferredWidth: 20; Layout.preferredHeight: 20; name: "upload"; color: Theme.textMuted }
                    Label { Layout.fillWidth: true; text: "Aucun fichier sélectionné"; color: Theme.textMuted; font.pixelSize: 14 }
                    Button {
                        objectName: "chooseTorrentButton"
                        text: "Choisir"
                        font.capitalization: Font.MixedCase
                        contentItem: RowLayout {
                            spacing: 6
                            LineIcon { Layout.preferredWidth: 16; Layout.preferredHeight: 16; name: "upload" }
                            Label { text: "Choisir"; color: "white"; font.pixelSize: 14 }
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
                        LineIcon { Layout.preferredWidth: 18; Layout.preferredHeight: 18; name: "checkCircle"; color: Theme.success }
                        Label {
                            objectName: "torrentFileName"
                            Layout.fillWidth: true
                            text: form.detail.torrentFileName
                            color: "white"
                            font.pixelSize: 14
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        ToolButton {
                            objectName: "removeTorrentButton"
                            contentItem: Item { LineIcon { anchors.centerIn: parent; width: 16; height: 16; name: "close"; color: Theme.error } }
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
            Label { text: "Lien Magnet"; color: Theme.textSecondary; font.pixelSize: 13 }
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
                    color: "white"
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
                        color: "#26262E"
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
                font.capitalization: Font.MixedCase
                contentItem: Item {
                    Label {
                        anchors.centerIn: parent
                        visible: !form.detail.isAdding
                        text: addButton.text
                        color: "white"
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                    }
                    BusyIndicator {
                        anchors.centerIn: parent
                        width: 24
                        height: 24
                        visible: form.detail.isAdding
                        running: visible
                        Material.accent: "white"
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
                font.capitalization: Font.MixedCase
                contentItem: Label {
                    text: cancelButton.text
                    color: "white"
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
