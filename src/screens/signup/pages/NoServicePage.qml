import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

WizardPage {
    id: page
    objectName: "noServicePage"
    property SignupOnboardingState wizard

    Text {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 24
        text: "\u21E5"
        color: Theme.blueLight
        font.pixelSize: 72
    }
    Label {
        objectName: "pageTitle"
        Layout.fillWidth: true
        text: "Créer le Compte"
        color: "white"
        font.pixelSize: 30
        font.weight: Font.Bold
        horizontalAlignment: Text.AlignHCenter
    }
    Label {
        Layout.fillWidth: true
        text: "Vous pouvez configurer votre service de streaming\npremium plus tard dans les paramètres."
        color: Qt.rgba(1, 1, 1, 0.7)
        font.pixelSize: 15
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
    }

    buttons: [
        SignupButton {
            objectName: "noServiceBack"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            outlined: true
            text: "Retour"
            onClicked: page.wizard.previousPage()
        },
        SignupButton {
            objectName: "noServiceCreateAccount"
            Layout.fillWidth: true
            Layout.preferredWidth: 2
            text: "Créer mon compte"
            fill: Theme.successDeep
            busy: page.wizard.loading
            enabled: !page.wizard.loading
            onClicked: page.wizard.completeSignup()
        }
    ]
}
