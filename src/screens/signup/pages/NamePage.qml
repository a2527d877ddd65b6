import QtQuick
import QtQuick.Layouts
import Zerlith

WizardPage {
    id: page
    objectName: "namePage"
    property SignupOnboardingState wizard

    title: "Comment vous\nappeler ?"
    text: "Ce nom apparaîtra dans votre profil."

    CustomTextField {
        objectName: "wizardNameField"
        Layout.fillWidth: true
        label: "Votre nom complet"
        icon: "\u263A"
        text: page.wizard.name
        onTextChanged: page.wizard.name = text
        onSubmitted: page.wizard.submitName()
    }

    buttons: [
        SignupButton {
            objectName: "nameBack"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            outlined: true
            text: "Retour"
            onClicked: page.wizard.previousPage()
        },
        SignupButton {
            objectName: "nameContinue"
            Layout.fillWidth: true
            Layout.preferredWidth: 2
            text: "Continuer"
            enabled: page.wizard.canContinueName
            onClicked: page.wizard.nextPage()
        }
    ]
}
