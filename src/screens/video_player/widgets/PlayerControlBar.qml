import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

// Play and pause, the seek bar, volume and full screen, along the bottom of the video.
Rectangle {
    id: bar
    objectName: "playerControlBar"
    required property Player player
    signal fullScreenRequested()

    implicitHeight: 56
    gradient: Gradient {
        GradientStop { position: 0; color: "transparent" }
        GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.75) }
    }

    function clock(seconds) {
        const s = Math.max(0, Math.floor(seconds))
        const h = Math.floor(s / 3600), m = Math.floor(s / 60) % 60, r = s % 60
        const pad = v => (v < 10 ? "0" : "") + v
        return (h > 0 ? h + ":" + pad(m) : m) + ":" + pad(r)
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 8

        ToolButton {
            objectName: "playPauseButton"
            contentItem: Item { Icon { set: "player"; anchors.centerIn: parent; width: 24; height: 24; name: bar.player && !bar.player.paused ? "pause" : "play" } }
            background: Item {}
            focusPolicy: Qt.NoFocus
            onClicked: bar.player.playOrPause()
        }
        Label {
            objectName: "positionLabel"
            text: bar.clock(bar.player ? bar.player.position : 0)
            color: "white"
            font.pixelSize: 13
        }
        Slider {
            id: seekBar
            objectName: "seekBar"
            Layout.fillWidth: true
            from: 0
            to: bar.player && bar.player.duration > 0 ? bar.player.duration : 1
            value: pressed ? value : (bar.player ? bar.player.position : 0)
            focusPolicy: Qt.NoFocus
            onMoved: bar.player.seek(value)
        }
        Label {
            objectName: "durationLabel"
            text: bar.clock(bar.player ? bar.player.duration : 0)
            color: "white"
            font.pixelSize: 13
        }
        Icon { set: "player"; name: "volume"; width: 22; height: 22 }
        Slider {
            objectName: "volumeSlider"
            Layout.preferredWidth: 96
            from: 0
            to: 100
            value: bar.player ? bar.player.volume : 100
            focusPolicy: Qt.NoFocus
            onMoved: bar.player.volume = value
        }
        ToolButton {
            objectName: "fullScreenButton"
            contentItem: Item { Icon { set: "player"; anchors.centerIn: parent; width: 22; height: 22; name: "fullscreen" } }
            background: Item {}
            focusPolicy: Qt.NoFocus
            onClicked: bar.fullScreenRequested()
        }
    }
}
