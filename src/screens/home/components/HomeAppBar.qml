import QtQuick
import QtQuick.Controls
import Zerlith

// The fixed bar over the top of the home page: the name, and the update badge, add, settings
// and sign-out actions. Its gradient lets the hero show through; once the page scrolls it turns
// solid, so that what passes under it does not show through. A narrow window gets smaller
// actions and a smaller name.
Item {
    id: bar
    objectName: "homeAppBar"

    signal addRequested()
    signal settingsRequested()
    signal logoutRequested()

    // Whether the page's content has moved under the bar.
    property bool scrolled: false
    readonly property bool narrow: width < Theme.narrowWidth

    height: 120

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.barShadeTop }
            GradientStop { position: 0.33; color: Theme.barShadeUpper }
            GradientStop { position: 0.66; color: Theme.barShadeLower }
            GradientStop { position: 1.0; color: "transparent" }
        }
    }
    Rectangle {
        objectName: "homeAppBarSolid"
        anchors.fill: parent
        color: Theme.background
        opacity: bar.scrolled ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }

    Column {
        id: brand
        anchors.left: parent.left
        anchors.right: actions.left
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 24
        anchors.rightMargin: 12
        spacing: 2
        ElidedLabel {
            id: name
            width: parent.width
            text: "ZERLITH"
            color: Theme.textPrimary
            font.pixelSize: bar.narrow ? 22 : 30
            font.weight: Font.Black
            font.letterSpacing: bar.narrow ? 3 : 6
            style: Text.Raised
            styleColor: Theme.titleShadow
        }
        ElidedLabel {
            width: parent.width
            text: "Your Personal Cinema"
            color: Theme.textSecondary
            font.pixelSize: bar.narrow ? 11 : 12
            font.letterSpacing: 1
        }
    }

    Row {
        id: actions
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.rightMargin: bar.narrow ? 16 : 24
        spacing: bar.narrow ? 8 : 12

        UpdateBadgeWidget {
            anchors.verticalCenter: parent.verticalCenter
            compact: bar.narrow
        }
        ActionButton {
            objectName: "addButton"
            narrow: bar.narrow
            iconName: "plus"
            tone: Theme.info
            onClicked: bar.addRequested()
        }
        ActionButton {
            objectName: "settingsButton"
            narrow: bar.narrow
            iconName: "gear"
            onClicked: bar.settingsRequested()
        }
        ActionButton {
            objectName: "logoutButton"
            narrow: bar.narrow
            iconName: "logout"
            onClicked: bar.logoutRequested()
        }
    }

    component ActionButton: AbstractButton {
        id: action
        property string iconName
        // The smaller size of a narrow bar.
        property bool narrow: false
        // A tinted square with a border of this colour; none for the neutral look.
        property color tone: "transparent"
        readonly property bool tinted: tone.a > 0
        width: narrow ? 38 : 44
        height: width
        focusPolicy: Qt.NoFocus
        hoverEnabled: true
        background: Rectangle {
            radius: 12
            color: action.tinted ? Theme.tinted(action.tone, action.hovered ? 0.3 : 0.2)
                                 : Theme.tinted(Theme.textPrimary, action.hovered ? 0.16 : 0.1)
            border.width: 1
            border.color: action.tinted ? Theme.tinted(action.tone, 0.6) : Theme.tinted(Theme.textPrimary, 0.15)
        }
        contentItem: Item {
            Icon {
                anchors.centerIn: parent
                width: action.narrow ? 20 : 22
                height: width
                name: action.iconName
                color: Theme.textPrimary
            }
        }
    }
}
