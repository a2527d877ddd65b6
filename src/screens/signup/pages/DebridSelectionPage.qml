import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

WizardPage {
    id: page
    objectName: "debridSelectionPage"
    property SignupOnboardingState wizard

    title: "Service de streaming"
    text: "Choisissez votre service premium préféré"

    component ServiceOption: Rectangle {
        id: option
        property string name
        property string line
        property bool chosen: false
        property bool inMaintenance: false
        signal tapped()

        Layout.fillWidth: true
        implicitHeight: Math.max(68, optionRow.implicitHeight + 28)
        radius: 12
        color: chosen ? Qt.rgba(1, 1, 1, 0.12) : Qt.rgba(1, 1, 1, 0.05)
        border.width: chosen ? 1.5 : 1
        border.color: chosen ? Qt.rgba(1, 1, 1, 0.8) : Qt.rgba(1, 1, 1, 0.2)
        opacity: inMaintenance ? 0.5 : 1.0
        Behavior on color { ColorAnimation { duration: 200 } }
        Behavior on border.color { ColorAnimation { duration: 200 } }

        RowLayout {
            id: optionRow
            anchors.fill: parent
            anchors.margins: 14
            spacing: 14

            Rectangle {
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28
                radius: 14
                color: option.chosen ? "white" : "transparent"
                border.width: option.chosen ? 0 : 1
                border.color: Qt.rgba(1, 1, 1, 0.4)
                Behavior on color { ColorAnimation { duration: 200 } }
                Text {
                    anchors.centerIn: parent
                    text: option.inMaintenance ? "\u2692" : (option.chosen ? "\u2713" : "")
                    color: option.chosen ? "black" : Qt.rgba(1, 1, 1, 0.7)
                    font.pixelSize: 15
                    font.bold: true
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                // The badge goes under the name when the option is narrow.
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    Label {
                        text: option.name
                        color: "white"
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                    }
                    Rectangle {
                        visible: option.inMaintenance
                        implicitWidth: badge.implicitWidth + 12
                        implicitHeight: badge.implicitHeight + 4
                        radius: 4
                        color: Theme.maintenance
                        Label {
                            id: badge
                            anchors.centerIn: parent
                            text: "MAINTENANCE"
                            color: "white"
                            font.pixelSize: 10
                            font.bold: true
                        }
                    }
                }
                Label {
                    Layout.fillWidth: true
                    text: option.line
                    color: Theme.textFaint
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                }
            }
        }

        MouseArea {
            anchors.fill: parent
            enabled: !option.inMaintenance
            cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: option.tapped()
        }
    }

    ServiceOption {
        objectName: "offcloudOption"
        name: "OffCloud"
        line: "Service en maintenance"
        inMaintenance: true
    }

    ServiceOption {
        objectName: "alldebridOption"
        name: "AllDebrid"
        line: "Service établi \u2022 Large compatibilité"
        chosen: page.wizard.selectedService === "alldebrid"
        onTapped: page.wizard.selectService("alldebrid")
    }

    Button {
        objectName: "configureLater"
        Layout.alignment: Qt.AlignHCenter
        flat: true
        text: "Configurer plus tard"
        onClicked: page.wizard.configureLater()
    }

    buttons: [
        SignupButton {
            objectName: "serviceBack"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            outlined: true
            text: "Retour"
            onClicked: page.wizard.previousPage()
        },
        SignupButton {
            objectName: "serviceContinue"
            Layout.fillWidth: true
            Layout.preferredWidth: 2
            text: "Continuer"
            fill: Theme.textPrimary
            labelColor: Theme.background
            enabled: page.wizard.canContinueService
            onClicked: page.wizard.nextPage()
        }
    ]
}
