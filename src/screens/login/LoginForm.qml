import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

// The login form: remembered credentials pre-filled, the message of the last sign-in error,
// e-mail and password, the sign-in button and the link to a new account.
ColumnLayout {
    id: root
    objectName: isMobile ? "mobileLoginForm" : "desktopLoginForm"

    property bool isMobile: false
    property bool passwordShown: false

    spacing: 16

    LoginFormState {
        id: form
        objectName: "loginFormState"
        // The form stays while the sign-in runs; after a failure the keyboard goes back to the
        // e-mail, the fields as typed.
        onSignInFailed: emailField.inputItem.forceActiveFocus()
    }

    // The e-mail field takes the keyboard when the form opens.
    Component.onCompleted: emailField.inputItem.forceActiveFocus()

    function signIn() {
        form.login(emailField.text, passwordField.text)
    }

    Label {
        visible: !root.isMobile
        Layout.fillWidth: true
        text: Texts.loginTitle
        color: Theme.textPrimary
        font.pixelSize: 32
        font.weight: Font.Bold
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    Label {
        visible: !root.isMobile
        Layout.fillWidth: true
        Layout.bottomMargin: 8
        text: Texts.loginSubtitle
        color: Theme.textSecondary
        font.pixelSize: 15
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    Rectangle {
        objectName: "loginError"
        visible: form.errorMessage.length > 0
        Layout.fillWidth: true
        implicitHeight: errorRow.implicitHeight + 24
        radius: 8
        color: Qt.rgba(1, 0.32, 0.32, 0.12)
        border.color: Theme.errorSoft
        border.width: 1

        RowLayout {
            id: errorRow
            anchors.fill: parent
            anchors.margins: 12
            spacing: 10

            Text {
                text: "\u26A0"
                color: Theme.errorSoft
                font.pixelSize: 18
            }
            Label {
                objectName: "loginErrorText"
                Layout.fillWidth: true
                text: form.errorMessage
                color: Theme.errorSoft
                wrapMode: Text.Wrap
            }
        }
    }

    CustomTextField {
        id: emailField
        objectName: "emailField"
        Layout.fillWidth: true
        label: "Email"
        icon: "\u2709"
        text: form.email
        onTextChanged: form.email = text
        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
        onSubmitted: passwordField.inputItem.forceActiveFocus()
    }

    CustomTextField {
        id: passwordField
        objectName: "passwordField"
        Layout.fillWidth: true
        label: Texts.password
        icon: "\u26B7"
        text: form.password
        onTextChanged: form.password = text
        textHidden: !root.passwordShown
        onSubmitted: root.signIn()
        trailingButton: ToolButton {
            objectName: "passwordToggle"
            text: root.passwordShown ? "\u25CC" : "\u25C9"
            font.pixelSize: 18
            onClicked: root.passwordShown = !root.passwordShown
            ToolTip.visible: hovered
            ToolTip.text: root.passwordShown ? "Hide" : "Show"
        }
    }

    Button {
        id: signInButton
        objectName: "signInButton"
        Layout.fillWidth: true
        Layout.preferredHeight: root.isMobile ? 56 : 48
        Layout.topMargin: 8
        enabled: !form.loading
        text: form.loading ? "" : Texts.signIn
        highlighted: true
        onClicked: root.signIn()

        BusyIndicator {
            anchors.centerIn: parent
            visible: form.loading
            running: form.loading
            width: 24
            height: 24
        }
    }

    // A sign-in that waits on a slow server can be given up.
    Button {
        objectName: "cancelSignInButton"
        visible: form.loading
        Layout.fillWidth: true
        Layout.preferredHeight: root.isMobile ? 48 : 40
        flat: true
        text: Texts.cancel
        onClicked: form.cancelLogin()
    }

    Button {
        objectName: "createAccountLink"
        Layout.alignment: Qt.AlignHCenter
        Layout.maximumWidth: root.width
        flat: true
        text: Texts.createAccount
        font.underline: true
        onClicked: Navigator.openSignup()
    }
}
