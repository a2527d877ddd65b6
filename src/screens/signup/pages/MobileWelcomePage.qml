import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

MobilePage {
    objectName: "mobileWelcomePage"
    property var flow

    component FeatureRow: RowLayout {
        id: row
        property string icon
        property string text
        Layout.fillWidth: true
        spacing: 14
        Rectangle {
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            radius: 20
            color: Qt.rgba(0.26, 0.65, 0.96, 0.18)
            Text {
                anchors.centerIn: parent
                text: row.icon
                color: "#64B5F6"
                font.pixelSize: 18
            }
        }
        Label {
            Layout.fillWidth: true
            text: row.text
            color: Qt.rgba(1, 1, 1, 0.85)
            font.pixelSize: 15
            wrapMode: Text.WordWrap
        }
    }

    Image {
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: 80
        Layout.preferredHeight: 80
        source: "qrc:/zerlith/assets/icon.png"
        sourceSize: Qt.size(160, 160)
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
    FeatureRow { icon: "\u{1F3AC}"; text: "Stream movies and series in high quality" }
    FeatureRow { icon: "\u{1F4C2}"; text: "Create your personal media library" }
    FeatureRow { icon: "\u{1F4F1}"; text: "Access your content from any device" }
    SignupButton {
        objectName: "getStarted"
        Layout.fillWidth: true
        Layout.topMargin: 24
        implicitHeight: 52
        text: "Get Started"
        onClicked: flow.nextPage()
    }
}
