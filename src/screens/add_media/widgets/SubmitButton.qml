import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zerlith

// "Ajouter le média": enabled while the form is valid and nothing is being added.
Button {
    id: button
    required property bool isSubmitting
    required property bool isValid
    signal submit()

    objectName: "submitButton"
    enabled: isValid && !isSubmitting
    implicitHeight: 54
    text: isSubmitting ? "Ajout en cours..." : "Ajouter le média"
    font.capitalization: Font.MixedCase
    onClicked: button.submit()

    contentItem: RowLayout {
        spacing: 10
        Item { Layout.fillWidth: true }
        BusyIndicator {
            visible: button.isSubmitting
            running: visible
            Layout.preferredWidth: 22
            Layout.preferredHeight: 22
            Material.accent: "white"
        }
        Label {
            text: button.text
            color: button.enabled || button.isSubmitting ? "white" : Theme.textMuted
            font.pixelSize: 16
            font.weight: Font.DemiBold
        }
        Item { Layout.fillWidth: true }
    }
    background: Rectangle {
        radius: Theme.radius
        color: button.enabled ? Theme.info : Theme.disabledFill
        opacity: button.down ? 0.85 : 1
    }
}
