import QtQuick
import QtQuick.Layouts
import Zerlith

WizardPage {
    objectName: "namePage"
    property var wizard

    title: "Comment vous\nappeler ?"
    text: "Ce nom apparaîtra dans votre profil."

    CustomTextField {
        objectName: "wizardNameField"
        Layout.fillWidth: true
        label: "Votre nom complet"
        icon: "\u263A"
        text: wizard.name
        onTextChanged: wizard.name = text
        onSubmitted: wizard.submitName()
    }

    buttons: [
        SignupButton {
            objectName: "nameBack"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            outlined: true
            text: "Retour"
            onClicked: wizard.previousPage()
        },
        SignupButton {
            objectName: "nameContinue"
            Layout.fillWidth: true
            Layout.preferredWidth: 2
            text: "Continuer"
            enabled: wizard.canContinueName
            onClicked: wizard.nextPage()
        }
    ]
}
