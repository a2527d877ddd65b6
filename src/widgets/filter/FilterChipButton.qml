import QtQuick
import QtQuick.Controls
import Zerlith

// One chip of the filter bar: solid white while active, translucent with a thin light border
// otherwise; it shrinks a little while pressed.
AbstractButton {
    id: chip

    property bool active: false
    // An icon name to show instead of the text.
    property string iconName: ""

    height: 40
    implicitWidth: content.implicitWidth + 32
    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    scale: pressed ? 0.95 : 1.0
    Behavior on scale { NumberAnimation { duration: 150 } }

    background: Rectangle {
        radius: 20
        color: chip.active ? Theme.textPrimary : (chip.hovered ? Theme.tinted(Theme.textPrimary, 0.16) : Theme.faintBorder)
        border.width: chip.active ? 0 : 1
        border.color: Theme.tinted(Theme.textPrimary, 0.2)
        Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.OutCubic } }
    }

    // Declared beside the deferred contentItem: an id inside it would undo the deferral.
    contentItem: chipContent

    Item {
        id: chipContent
        implicitWidth: content.implicitWidth
        Row {
            id: content
            anchors.centerIn: parent
            spacing: 6
            Icon {
                visible: chip.iconName.length > 0
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                name: chip.iconName
                color: chip.active ? Theme.backgroundLight : Theme.tinted(Theme.textPrimary, 0.85)
            }
            Label {
                visible: chip.text.length > 0
                anchors.verticalCenter: parent.verticalCenter
                text: chip.text
                color: chip.active ? Theme.backgroundLight : Theme.tinted(Theme.textPrimary, 0.85)
                font.pixelSize: 14
                font.weight: chip.active ? Font.DemiBold : Font.Normal
                Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.OutCubic } }
            }
        }
    }
}
