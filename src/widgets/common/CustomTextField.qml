import QtQuick
import QtQuick.Controls
import Zerlith

// The sign-up pages' text field: a filled, rounded input with a floating label, a leading icon
// and an optional trailing button (an item, which the field places at its end as a control
// places its background).
Rectangle {
    id: root

    property alias text: input.text
    property string label
    // The leading icon: an image when iconSource is set, otherwise the glyph in `icon`.
    property string icon
    property url iconSource
    property bool textHidden: false
    property Item trailingButton
    property alias inputMethodHints: input.inputMethodHints
    readonly property alias inputItem: input

    signal submitted(string text)

    readonly property color mutedColor: Qt.rgba(1, 1, 1, 0.7)
    readonly property color focusColor: Theme.accent
    readonly property bool labelRaised: input.activeFocus || input.text.length > 0

    implicitWidth: 320
    implicitHeight: 56
    radius: 12
    color: Qt.rgba(1, 1, 1, 25 / 255)
    border.width: input.activeFocus ? 2 : 0
    border.color: input.activeFocus ? focusColor : "transparent"

    Item {
        id: leading
        visible: root.icon.length > 0 || String(root.iconSource).length > 0
        width: visible ? 24 : 0
        height: 24
        anchors.left: parent.left
        anchors.leftMargin: visible ? 14 : 0
        anchors.verticalCenter: parent.verticalCenter

        Image {
            anchors.fill: parent
            visible: String(root.iconSource).length > 0
            source: root.iconSource
            sourceSize.width: 24
            sourceSize.height: 24
            fillMode: Image.PreserveAspectFit
            opacity: 0.7
        }

        Text {
            anchors.centerIn: parent
            visible: String(root.iconSource).length === 0
            text: root.icon
            color: root.mutedColor
            font.pixelSize: 18
        }
    }

    Text {
        id: floatingLabel
        text: root.label
        color: root.mutedColor
        elide: Text.ElideRight
        anchors.left: input.left
        anchors.leftMargin: input.leftPadding
        anchors.right: input.right
        y: root.labelRaised ? 6 : (root.height - height) / 2
        font.pixelSize: root.labelRaised ? 12 : 16

        Behavior on y { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
        Behavior on font.pixelSize { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
    }

    TextField {
        id: input
        anchors.left: leading.right
        anchors.leftMargin: 4
        anchors.right: trailing.left
        // Below the raised label, so that the typed text and the label never share a place.
        anchors.top: parent.top
        anchors.topMargin: root.label.length > 0 ? 20 : 0
        anchors.bottom: parent.bottom
        topPadding: root.label.length > 0 ? 2 : 8
        bottomPadding: 6
        leftPadding: 8
        rightPadding: 8
        color: "white"
        selectionColor: root.focusColor
        selectedTextColor: "white"
        font.pixelSize: 16
        echoMode: root.textHidden ? TextInput.Password : TextInput.Normal
        background: null
        onAccepted: root.submitted(text)
    }

    Item {
        id: trailing
        children: root.trailingButton ? [root.trailingButton] : []
        width: root.trailingButton ? root.trailingButton.implicitWidth : 0
        height: root.trailingButton ? root.trailingButton.implicitHeight : 0
        anchors.right: parent.right
        anchors.rightMargin: root.trailingButton ? 6 : 0
        anchors.verticalCenter: parent.verticalCenter
    }
}
