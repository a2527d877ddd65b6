import QtQuick
import QtQuick.Layouts
import Zerlith

WizardPage {
    id: page
    objectName: "welcomePage"
    property SignupOnboardingState wizard

    title: "Bienvenue dans\nZerlith"
    text: "Votre nouvelle plateforme de streaming\npersonnelle vous attend."

    buttons: SignupButton {
        objectName: "createAccountStart"
        Layout.fillWidth: true
        text: "Créer mon compte"
        onClicked: page.wizard.nextPage()
    }
}
