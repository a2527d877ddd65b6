import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

WizardPage {
    id: page
    objectName: "alldebridConfigPage"
    property SignupOnboardingState wizard

    title: "Configuration\nAllDebrid"
    text: "Pour accéder à vos contenus en streaming premium."

    Rectangle {
        objectName: "alldebridKeyLink"
        Layout.alignment: Qt.AlignLeft
        Layout.maximumWidth: parent.width
        implicitWidth: linkRow.implicitWidth + 24
        implicitHeight: linkRow.implicitHeight + 14
        radius: 18
        color: Qt.rgba(0.26, 0.65, 0.96, 0.1)
        border.color: Theme.blueLight
        border.width: 1

        RowLayout {
            id: linkRow
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 24)
            spacing: 6
            Label {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: page.wizard.keyLinkText
                color: Theme.bluePale
                font.pixelSize: 13
            }
            Text {
                text: "\u2197"
                color: Theme.bluePale
                font.pixelSize: 14
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: page.wizard.openAllDebridSite()
        }
    }

    CustomTextField {
        objectName: "wizardKeyField"
        Layout.fillWidth: true
        label: "Clé API AllDebrid"
        icon: "\u2318"
        text: page.wizard.alldebridKey
        onTextChanged: page.wizard.alldebridKey = text
        onSubmitted: page.wizard.submitKey()
    }

    buttons: [
        SignupButton {
            objectName: "configBack"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            outlined: true
            text: "Retour"
            onClicked: page.wizard.previousPage()
        },
        SignupButton {
            objectName: "alldebridCreateAccount"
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
