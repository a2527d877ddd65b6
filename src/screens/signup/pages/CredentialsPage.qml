import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

WizardPage {
    id: page
    objectName: "credentialsPage"
    property SignupOnboardingState wizard
    property bool passwordShown: false

    title: "Sécurisons\nvotre compte"
    text: "Créez vos identifiants de connexion."

    CustomTextField {
        objectName: "wizardEmailField"
        Layout.fillWidth: true
        label: "Adresse email"
        icon: "\u2709"
        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
        text: page.wizard.email
        onTextChanged: page.wizard.email = text
    }

    CustomTextField {
        objectName: "wizardPasswordField"
        Layout.fillWidth: true
        label: "Mot de passe"
        icon: "\u26B7"
        textHidden: !page.passwordShown
        text: page.wizard.password
        onTextChanged: page.wizard.password = text
        trailingButton: ToolButton {
            objectName: "wizardPasswordToggle"
            text: page.passwordShown ? "\u25CC" : "\u25C9"
            font.pixelSize: 18
            onClicked: page.passwordShown = !page.passwordShown
        }
    }

    buttons: [
        SignupButton {
            objectName: "credentialsBack"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            outlined: true
            text: "Retour"
            onClicked: page.wizard.previousPage()
        },
        SignupButton {
            objectName: "credentialsContinue"
            Layout.fillWidth: true
            Layout.preferredWidth: 2
            text: "Continuer"
            enabled: page.wizard.canContinueCredentials
            onClicked: page.wizard.nextPage()
        }
    ]
}
