import QtQuick
import QtQuick.Controls

ApplicationWindow {
    id: window
    objectName: "mainWindow"
    title: "Zerlith"
    width: 1280
    height: 800
    visible: true
    color: "#0A0A0A"

    Label {
        anchors.centerIn: parent
        text: "Zerlith"
        color: "white"
        font.pixelSize: 32
    }
}
