import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

MobilePage {
    id: page
    objectName: "mobileWelcomePage"
    property ResponsiveSignupScreenState flow

    Image {
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: 80
        Layout.preferredHeight: 80
        source: "qrc:/zerlith/assets/icon.png"
        sourceSize.width: 160
        sourceSize.height: 160
        smooth: true
    }
    Label {
        Layout.fillWidth: true
        text: "Welcome to Zerlith"
        color: "white"
        font.pixelSize: 28
        font.bold: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
    }
    Label {
        Layout.fillWidth: true
        Layout.bottomMargin: 16
        text: "Your personal media streaming companion"
        color: Qt.rgba(1, 1, 1, 0.7)
        font.pixelSize: 15
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
    }
    Repeater {
        model: [
            { icon: "\u25B6", text: "Stream movies and series in high quality" },
            { icon: "\u2302", text: "Create your personal media library" },
            { icon: "\u25A3", text: "Access your content from any device" }
        ]
        delegate: Item {
            id: feature
            required property var modelData
            Layout.fillWidth: true
            implicitHeight: Math.max(40, featureText.implicitHeight)

            Rectangle {
                id: badge
                width: 40
                height: 40
                anchors.verticalCenter: parent.verticalCenter
                radius: 20
                color: Qt.rgba(0.26, 0.65, 0.96, 0.18)
                Text {
                    anchors.centerIn: parent
                    text: feature.modelData.icon
                    color: Theme.blueLighter
                    font.pixelSize: 18
                }
            }
            Label {
                id: featureText
                anchors.left: badge.right
                anchors.leftMargin: 14
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: feature.modelData.text
                color: Qt.rgba(1, 1, 1, 0.85)
                font.pixelSize: 15
                wrapMode: Text.WordWrap
            }
        }
    }
    SignupButton {
        objectName: "getStarted"
        Layout.fillWidth: true
        Layout.topMargin: 24
        implicitHeight: 52
        text: "Get Started"
        onClicked: page.flow.nextPage()
    }
}
