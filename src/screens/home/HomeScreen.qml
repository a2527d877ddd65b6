import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

// The library home. For now: who is signed in, and signing out.
Rectangle {
    id: root
    objectName: "homeScreen"
    color: "#0A0A0A"

    HomeScreenState {
        id: home
    }

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 24

        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "Zerlith"
            color: "white"
            font.pixelSize: 40
            font.weight: Font.Bold
        }

        Label {
            Layout.alignment: Qt.AlignHCenter
            text: home.userName.length > 0 ? "Bienvenue, " + home.userName : ""
            color: Qt.rgba(1, 1, 1, 0.7)
            font.pixelSize: 18
        }

        Button {
            objectName: "settingsButton"
            Layout.alignment: Qt.AlignHCenter
            text: "Paramètres"
            font.capitalization: Font.MixedCase
            onClicked: ApplicationWindow.window.openSettings()
        }

        Button {
            objectName: "logoutButton"
            Layout.alignment: Qt.AlignHCenter
            text: "Se déconnecter"
            font.capitalization: Font.MixedCase
            onClicked: home.logout()
        }
    }
}
