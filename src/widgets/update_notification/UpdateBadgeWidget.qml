import QtQuick
import QtQuick.Controls
import Zerlith

// The app bar's mark of a newer version: "Nouveau", or a pulsing red "Critique". A tap shows
// the banner again. Takes no space while there is nothing to offer. Compact, it shows the icon
// alone and its word in a tooltip.
AbstractButton {
    id: badge
    objectName: "updateBadge"

    property bool compact: false

    visible: state.shown
    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    height: 30
    implicitWidth: visible ? (compact ? height : chipRow.implicitWidth + 20) : 0
    ToolTip.text: state.label
    ToolTip.visible: compact && hovered
    ToolTip.delay: 500
    onClicked: state.tap()

    UpdateBadgeWidgetState {
        id: state
    }
    readonly property color accent: state.critical ? Theme.updateCritical : Theme.updateNormal

    // The critical badge's pulse, 0.3 to 1 and back; the animation gives it its first value as it
    // starts, and only the critical badge shows it.
    property real glow
    SequentialAnimation on glow {
        running: state.critical
        loops: Animation.Infinite
        NumberAnimation { from: 0.3; to: 1.0; duration: 1500; easing.type: Easing.InOutQuad }
        NumberAnimation { from: 1.0; to: 0.3; duration: 1500; easing.type: Easing.InOutQuad }
    }

    background: Item {
        Rectangle {
            objectName: "updateBadgeGlow"
            visible: state.critical
            anchors.fill: parent
            anchors.margins: -4
            radius: height / 2
            color: "transparent"
            border.width: 6
            border.color: badge.accent
            opacity: 0.3 * badge.glow
        }
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Theme.backgroundLight
            border.width: 1
            border.color: Theme.tinted(badge.accent, 0.3)
        }
    }

    // Declared beside the deferred contentItem: an id inside it would undo the deferral.
    contentItem: chipContent

    Item {
        id: chipContent
        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: 4
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                width: 14
                height: 14
                name: state.critical ? "warning" : "update"
                color: badge.accent
            }
            Label {
                objectName: "updateBadgeLabel"
                visible: !badge.compact
                anchors.verticalCenter: parent.verticalCenter
                text: state.label
                color: badge.accent
                font.pixelSize: 12
                font.weight: Font.DemiBold
            }
        }
    }
}
