import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

MobilePage {
    id: page
    objectName: "mobileSuccessPage"
    signal finished()

    Rectangle {
        Layout.alignment: Qt.AlignHCenter
        width: 96
        height: 96
        radius: 48
        color: Theme.successDeep
        Text {
            anchors.centerIn: parent
            text: "\u2713"
            color: "white"
            font.pixelSize: 52
            font.bold: true
        }
    }
    Label {
        Layout.fillWidth: true
        text: "Welcome to Zerlith!"
        color: "white"
        font.pixelSize: 28
        font.bold: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
    }
    Label {
        Layout.fillWidth: true
        text: "Your account has been created successfully. You can now start building your personal media library."
        color: Qt.rgba(1, 1, 1, 0.7)
        font.pixelSize: 15
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
    }
    SignupButton {
        objectName: "startUsing"
        Layout.fillWidth: true
        Layout.topMargin: 24
        implicitHeight: 52
        text: "Start Using Zerlith"
        onClicked: page.finished()
    }
}
