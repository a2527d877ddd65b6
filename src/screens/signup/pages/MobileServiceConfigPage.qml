import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

MobilePage {
    id: page
    objectName: "mobileServiceConfigPage"
    property ResponsiveSignupScreenState flow
    // The page's buttons, which the sign-up's messages leave free.
    readonly property alias buttonRow: buttonRow

    Label {
        Layout.fillWidth: true
        text: "Service Configuration"
        color: "white"
        font.pixelSize: 28
        font.bold: true
        wrapMode: Text.WordWrap
    }
    Label {
        Layout.fillWidth: true
        Layout.bottomMargin: 8
        text: "Optional: Configure your streaming service"
        color: Qt.rgba(1, 1, 1, 0.7)
        font.pixelSize: 15
        wrapMode: Text.WordWrap
    }
    CustomTextField {
        objectName: "mobileKeyField"
        Layout.fillWidth: true
        label: "AllDebrid API Key (Optional)"
        icon: "\u2318"
        text: page.flow.alldebridKey
        onTextChanged: page.flow.alldebridKey = text
    }
    Label {
        objectName: "mobileKeyLink"
        text: page.flow.keyLinkText
        color: Theme.bluePale
        font.pixelSize: 13
        font.underline: true
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: page.flow.openAllDebridSite()
        }
    }
    RowLayout {
        id: buttonRow
        Layout.fillWidth: true
        Layout.topMargin: 16
        spacing: 12
        SignupButton {
            objectName: "serviceConfigBack"
            Layout.fillWidth: true
            outlined: true
            text: "Back"
            onClicked: page.flow.previousPage()
        }
        SignupButton {
            objectName: "mobileCreateAccount"
            Layout.fillWidth: true
            text: "Create Account"
            busy: page.flow.loading
            enabled: !page.flow.loading
            onClicked: page.flow.registerAccount()
        }
    }
}
