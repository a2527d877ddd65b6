import QtQuick
import QtQuick.Layouts
import Zerlith

WizardPage {
    objectName: "welcomePage"
    property var wizard

    title: "Bienvenue dans\nZerlith"
    text: "Votre nouvelle plateforme de streaming\npersonnelle vous attend."

    buttons: SignupButton {
        objectName: "createAccountStart"
        Layout.fillWidth: true
        text: "Créer mon compte"
        onClicked: wizard.nextPage()
    }
}
