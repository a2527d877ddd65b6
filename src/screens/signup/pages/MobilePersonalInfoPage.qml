import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zerlith

MobilePage {
    id: page
    objectName: "mobilePersonalInfoPage"
    property ResponsiveSignupScreenState flow

    Label {
        Layout.fillWidth: true
        text: "Create Account"
        color: "white"
        font.pixelSize: 28
        font.bold: true
    }
    Label {
        Layout.fillWidth: true
        Layout.bottomMargin: 8
        text: "Tell us a bit about yourself"
        color: Qt.rgba(1, 1, 1, 0.7)
        font.pixelSize: 15
    }
    CustomTextField {
        objectName: "mobileNameField"
        Layout.fillWidth: true
        label: "Full Name"
        icon: "\u263A"
        text: page.flow.name
        onTextChanged: page.flow.name = text
    }
    CustomTextField {
        objectName: "mobileEmailField"
        Layout.fillWidth: true
        label: "Email Address"
        icon: "\u2709"
        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
        text: page.flow.email
        onTextChanged: page.flow.email = text
    }
    CustomTextField {
        objectName: "mobilePasswordField"
        Layout.fillWidth: true
        label: "Password"
        icon: "\u26B7"
        textHidden: !page.flow.passwordShown
        text: page.flow.password
        onTextChanged: page.flow.password = text
        trailingButton: ToolButton {
            objectName: "mobilePasswordToggle"
            text: page.flow.passwordShown ? "\u25CC" : "\u25C9"
            font.pixelSize: 18
            Material.foreground: Qt.rgba(1, 1, 1, 0.6)
            onClicked: page.flow.passwordShown = !page.flow.passwordShown
        }
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 16
        spacing: 12
        SignupButton {
            objectName: "personalBack"
            Layout.fillWidth: true
            outlined: true
            text: "Back"
            onClicked: page.flow.previousPage()
        }
        SignupButton {
            objectName: "personalContinue"
            Layout.fillWidth: true
            text: "Continue"
            enabled: page.flow.canContinuePersonalInfo
            onClicked: page.flow.nextPage()
        }
    }
}
