import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zerlith

MobilePage {
    objectName: "mobilePersonalInfoPage"
    property var flow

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
        text: flow.name
        onTextChanged: flow.name = text
    }
    CustomTextField {
        objectName: "mobileEmailField"
        Layout.fillWidth: true
        label: "Email Address"
        icon: "\u2709"
        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
        text: flow.email
        onTextChanged: flow.email = text
    }
    CustomTextField {
        objectName: "mobilePasswordField"
        Layout.fillWidth: true
        label: "Password"
        icon: "\u26B7"
        textHidden: !flow.passwordShown
        text: flow.password
        onTextChanged: flow.password = text
        trailingButton: Component {
            ToolButton {
                objectName: "mobilePasswordToggle"
                text: flow.passwordShown ? "\u25CC" : "\u25C9"
                font.pixelSize: 18
                Material.foreground: Qt.rgba(1, 1, 1, 0.6)
                onClicked: flow.passwordShown = !flow.passwordShown
            }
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
            onClicked: flow.previousPage()
        }
        SignupButton {
            objectName: "personalContinue"
            Layout.fillWidth: true
            text: "Continue"
            enabled: flow.canContinuePersonalInfo
            onClicked: flow.nextPage()
        }
    }
}
