import QtQuick
import QtQuick.Controls
import Zerlith

// The row of track buttons over the video: the cast button (no room), then audio and subtitles.
Row {
    id: overlay
    objectName: "videoControlsOverlay"
    required property VideoPlayerController controller
    signal audioRequested()
    signal subtitlesRequested()

    spacing: 0

    CastButton {}
    Item { width: 8; height: 1 }

    TrackButton {
        objectName: "audioTrackButton"
        visible: overlay.controller.audioTracks.length >= 2
        iconName: "audiotrack"
        tooltip: "Audio Track"
        onActivated: overlay.audioRequested()
    }

    Item { width: 8; height: 1 }

    TrackButton {
        objectName: "subtitleTrackButton"
        visible: overlay.controller.subtitleTracks.length >= 1
        iconName: "subtitles"
        tooltip: "Subtitles"
        onActivated: overlay.subtitlesRequested()
    }

    component TrackButton: Rectangle {
        id: box
        property string iconName
        property string tooltip
        signal activated()
        width: 48
        height: 48
        radius: 8
        color: Qt.rgba(0, 0, 0, 0.7)

        ToolButton {
            anchors.fill: parent
            hoverEnabled: true
            focusPolicy: Qt.NoFocus
            ToolTip.visible: hovered
            ToolTip.text: box.tooltip
            ToolTip.delay: 500
            contentItem: Item {
                Icon { set: "player"; anchors.centerIn: parent; width: 24; height: 24; name: box.iconName }
            }
            background: Item {}
            onClicked: box.activated()
        }
    }
}
