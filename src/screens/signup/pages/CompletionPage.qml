import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

WizardPage {
    id: page
    objectName: "completionPage"
    signal finished()

    Rectangle {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 24
        width: 96
        height: 96
        radius: 48
        color: Qt.rgba(0.26, 0.63, 0.28, 0.2)
        Text {
            anchors.centerIn: parent
            text: "\u2713"
            color: Theme.successLight
            font.pixelSize: 52
            font.bold: true
        }
    }
    Label {
        objectName: "pageTitle"
        Layout.fillWidth: true
        text: "Félicitations !"
        color: "white"
        font.pixelSize: 30
        font.weight: Font.Bold
        horizontalAlignment: Text.AlignHCenter
    }
    Label {
        Layout.fillWidth: true
        text: "Votre compte Zerlith a été créé avec succès.\nVous pouvez maintenant profiter de tous vos contenus."
        color: Qt.rgba(1, 1, 1, 0.7)
        font.pixelSize: 15
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
    }

    buttons: SignupButton {
        objectName: "exploreZerlith"
        Layout.fillWidth: true
        text: "Explorer Zerlith"
        fill: Theme.successDeep
        onClicked: page.finished()
    }
}
