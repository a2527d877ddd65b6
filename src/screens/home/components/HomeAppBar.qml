import QtQuick
import QtQuick.Controls
import Zerlith

// The fixed bar over the top of the home page: the name, and the update badge, add, settings
// and sign-out actions. Its gradient lets the hero show through.
Item {
    id: bar
    objectName: "homeAppBar"

    signal addRequested()
    signal settingsRequested()
    signal logoutRequested()

    height: 120

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, 0.8) }
            GradientStop { position: 0.33; color: Qt.rgba(0, 0, 0, 0.6) }
            GradientStop { position: 0.66; color: Qt.rgba(0, 0, 0, 0.3) }
            GradientStop { position: 1.0; color: "transparent" }
        }
    }

    Column {
        id: brand
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 24
        spacing: 2
        Label {
            id: name
            text: "ZERLITH"
            color: "white"
            font.pixelSize: 30
            font.weight: Font.Black
            font.letterSpacing: 6
            style: Text.Raised
            styleColor: Qt.rgba(0, 0, 0, 0.6)
        }
        Label {
            text: "Your Personal Cinema"
            color: Qt.rgba(1, 1, 1, 0.7)
            font.pixelSize: 12
            font.letterSpacing: 1
        }
    }

    Row {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.rightMargin: 24
        spacing: 12

        UpdateBadgeWidget {
            anchors.verticalCenter: parent.verticalCenter
        }
        ActionButton {
            objectName: "addButton"
            iconName: "plus"
            tone: "#2196F3"
            onClicked: bar.addRequested()
        }
        ActionButton {
            objectName: "settingsButton"
            iconName: "gear"
            onClicked: bar.settingsRequested()
        }
        ActionButton {
            objectName: "logoutButton"
            iconName: "logout"
            onClicked: bar.logoutRequested()
        }
    }

    component ActionButton: AbstractButton {
        id: action
        property string iconName
        // A tinted square with a border of this colour; none for the neutral look.
        property color tone: "transparent"
        readonly property bool tinted: tone.a > 0
        width: 44
        height: 44
        focusPolicy: Qt.NoFocus
        hoverEnabled: true
        background: Rectangle {
            radius: 12
            color: action.tinted ? Qt.rgba(action.tone.r, action.tone.g, action.tone.b, action.hovered ? 0.3 : 0.2)
                                 : Qt.rgba(1, 1, 1, action.hovered ? 0.16 : 0.1)
            border.width: 1
            border.color: action.tinted ? Qt.rgba(action.tone.r, action.tone.g, action.tone.b, 0.6) : Qt.rgba(1, 1, 1, 0.15)
        }
        contentItem: Item {
            Icon {
                anchors.centerIn: parent
                width: 22
                height: 22
                name: action.iconName
                color: "white"
            }
        }
    }
}
