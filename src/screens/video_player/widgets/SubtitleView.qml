import QtQuick

// The current subtitle line, in the player's subtitle style.
Item {
    id: view
    objectName: "subtitleView"
    property string text

    Rectangle {
        visible: view.text.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: Math.min(line.implicitWidth, view.width - 32) + 16
        height: line.implicitHeight + 8
        color: "#AA000000"

        Text {
            id: line
            objectName: "subtitleText"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, view.width - 32)
            text: view.text
            color: "white"
            font.pixelSize: 32
            lineHeight: 1.4
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
        }
    }
}
