import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

// "Lire" and "Ajouter" / "Annuler", and the adding notice.
ColumnLayout {
    id: actions
    required property TmdbMediaDetailScreenState detail
    spacing: 12

    component ActionButton: Button {
        id: action
        property string iconName
        property color tint
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 50
        leftPadding: 12
        rightPadding: 12
        contentItem: RowLayout {
            spacing: 8
            Item { Layout.fillWidth: true }
            Icon { set: "add"; Layout.preferredWidth: 18; Layout.preferredHeight: 18; name: action.iconName; color: action.enabled ? Theme.textPrimary : Theme.textMuted }
            Label {
                Layout.maximumWidth: action.availableWidth - 26
                text: action.text
                color: action.enabled ? Theme.textPrimary : Theme.textMuted
                font.pixelSize: 16
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            Item { Layout.fillWidth: true }
        }
        background: Rectangle {
            radius: Theme.radius
            color: action.enabled ? action.tint : Theme.disabledFill
            opacity: action.down ? 0.85 : 1
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 16
        ActionButton {
            objectName: "playButton"
            text: "Lire"
            iconName: "play"
            tint: Theme.accent
            onClicked: actions.detail.play()
        }
        ActionButton {
            objectName: "toggleAddFormButton"
            text: actions.detail.showAddForm ? "Annuler" : "Ajouter"
            iconName: actions.detail.showAddForm ? "close" : "add"
            tint: actions.detail.showAddForm ? Theme.error : Theme.info
            enabled: !actions.detail.isAdding
            onClicked: actions.detail.toggleAddForm()
        }
    }

    Rectangle {
        objectName: "addingNotice"
        visible: actions.detail.isAdding
        Layout.fillWidth: true
        implicitHeight: 48
        radius: Theme.radius
        color: Qt.rgba(0.13, 0.59, 0.95, 0.15)
        border.color: Qt.rgba(0.13, 0.59, 0.95, 0.5)
        RowLayout {
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 24)
            spacing: 10
            BusyIndicator { Layout.preferredWidth: 20; Layout.preferredHeight: 20; running: parent.visible }
            Label { Layout.fillWidth: true; text: "Ajout du média en cours..."; color: Theme.textPrimary; font.pixelSize: 14; wrapMode: Text.Wrap }
        }
    }
}
