import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zerlith

// Plays one media record: a loading view, an error view with "Retry", or the video with its
// controls and the fading track buttons.
Page {
    id: screen
    objectName: "videoPlayerScreen"
    required property var media
    signal closeRequested()

    Material.theme: Material.Dark

    readonly property VideoPlayerController controller: screenState.controller
    readonly property bool overlayFullyShown: overlayOpacity === 1 && !fade.running
    property real overlayOpacity: 0

    VideoPlayerScreenState {
        id: screenState
        media: screen.media
    }

    background: Rectangle { color: "black" }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "playerBackButton"
                focusPolicy: Qt.NoFocus
                contentItem: Item { Icon { set: "player"; anchors.centerIn: parent; width: 22; height: 22; name: "back" } }
                onClicked: screen.close()
            }
            Label {
                objectName: "playerTitle"
                text: screenState.title
                font.pixelSize: 20
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
    }

    function close() {
        if (screen.StackView.view)
            screen.StackView.view.pop()
        else
            screen.closeRequested()
    }

    NumberAnimation {
        id: fade
        target: screen
        property: "overlayOpacity"
        duration: screenState.overlayFadeDuration
        easing.type: Easing.InOutQuad
    }

    Timer {
        id: hideTimer
        objectName: "overlayHideTimer"
        interval: screenState.overlayHideDelay
        onTriggered: screen.fadeTo(0)
    }

    function fadeTo(target) {
        if (fade.running && fade.to === target)
            return
        fade.stop()
        fade.from = overlayOpacity
        fade.to = target
        fade.start()
    }

    function showControlsWithTimer() {
        if (!overlayFullyShown)
            fadeTo(1)
        hideTimer.restart()
    }

    function toggleControls() {
        if (overlayFullyShown) {
            hideTimer.stop()
            fadeTo(0)
        } else {
            showControlsWithTimer()
        }
    }

    Component.onCompleted: {
        fadeTo(1)
        hideTimer.restart()
        body.forceActiveFocus()
    }

    Item {
        id: body
        objectName: "playerKeys"
        anchors.fill: parent
        // The keys belong to the video: no control keeps the focus (they take none), and a
        // closed dialog hands it back here.
        focus: true
        Keys.onPressed: function(event) {
            if (event.key === Qt.Key_Space && videoLayer.visible) {
                screen.controller.player.playOrPause()
                event.accepted = true
            } else if (event.key === Qt.Key_Escape) {
                const window = screen.Window.window
                if (window && window.visibility === Window.FullScreen) {
                    window.visibility = Window.Windowed
                    event.accepted = true
                }
            }
        }

        // In the scene from the start, so that its render context exists before the stream is
        // opened; the loading and error views cover it until then.
        VideoView {
            id: video
            objectName: "videoView"
            anchors.fill: parent
            player: screen.controller ? screen.controller.player : null
        }

        Item {
            id: videoLayer
            objectName: "videoLayer"
            anchors.fill: parent
            visible: screen.controller !== null && screen.controller.isInitialized && !screen.controller.hasError

            // The scene sends hover updates on every frame while the mouse rests; only a real
            // movement counts.
            HoverHandler {
                property point last: Qt.point(-1, -1)
                onPointChanged: {
                    const p = point.scenePosition
                    if (p.x === last.x && p.y === last.y)
                        return
                    last = p
                    screen.showControlsWithTimer()
                }
            }

            MouseArea {
                objectName: "videoTapArea"
                anchors.fill: parent
                onClicked: screen.toggleControls()
            }

            SubtitleView {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                anchors.bottomMargin: controlBar.height
                text: screen.controller && screen.controller.player ? screen.controller.player.subtitleText : ""
            }

            // While the picture waits for data: the cache fills, or no frame has come since the
            // start or a seek. On a dark disc, to be seen over any picture.
            Rectangle {
                objectName: "waitingIndicator"
                anchors.centerIn: parent
                width: 88
                height: 88
                radius: width / 2
                color: Qt.rgba(0, 0, 0, 0.7)
                visible: screen.controller !== null && screen.controller.player !== null
                    && screen.controller.player.waiting

                BusyIndicator {
                    anchors.centerIn: parent
                    running: parent.visible
                    Material.accent: Theme.textPrimary
                }
            }

            PlayerControlBar {
                id: controlBar
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                player: screen.controller ? screen.controller.player : null
                opacity: screen.overlayOpacity
                // Only fully shown controls take input: a click where they are hidden, or still
                // fading, only brings them back.
                enabled: screen.overlayFullyShown
                onFullScreenRequested: {
                    const window = screen.Window.window
                    if (window)
                        window.visibility = window.visibility === Window.FullScreen ? Window.Windowed : Window.FullScreen
                }
            }

            VideoControlsOverlay {
                id: overlay
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.topMargin: 16
                anchors.rightMargin: 16
                opacity: screen.overlayOpacity
                controller: screen.controller
                onAudioRequested: audioDialog.open()
                onSubtitlesRequested: subtitleDialog.open()
            }
        }

        Rectangle {
            id: loadingView
            objectName: "loadingView"
            anchors.fill: parent
            color: "black"
            visible: !videoLayer.visible && !errorView.visible

            Column {
                anchors.centerIn: parent
                spacing: 16
                BusyIndicator { running: loadingView.visible; anchors.horizontalCenter: parent.horizontalCenter }
                Label { text: "Loading video..."; color: "white"; anchors.horizontalCenter: parent.horizontalCenter }
            }
        }

        Rectangle {
            id: errorView
            objectName: "errorView"
            anchors.fill: parent
            color: "black"
            visible: screen.controller !== null && screen.controller.hasError
            readonly property bool linkRefusedShown: screenState.linkRefused

            ColumnLayout {
                anchors.centerIn: parent
                width: Math.min(parent.width, 640)
                spacing: 0
                Icon {
                    set: "player"
                    name: "error"
                    color: "#F44336"
                    Layout.preferredWidth: 64
                    Layout.preferredHeight: 64
                    Layout.alignment: Qt.AlignHCenter
                }
                Label {
                    text: "Error"
                    font.pixelSize: 24
                    color: "white"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 8
                }
                Label {
                    objectName: "errorMessage"
                    text: screen.controller ? screen.controller.errorMessage : ""
                    color: "#F44336"
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                    Layout.margins: 16
                }
                // A link the debrid service no longer unlocks: a new one comes from the torrent.
                Label {
                    objectName: "linkRefusedText"
                    visible: errorView.linkRefusedShown
                    text: screenState.newLinkText.length > 0 ? screenState.newLinkText
                        : "Your debrid service no longer unlocks this link. Get a new link to watch it again."
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.bottomMargin: 16
                }
                BusyIndicator {
                    objectName: "newLinkBusy"
                    visible: screenState.gettingNewLink
                    running: visible
                    Layout.alignment: Qt.AlignHCenter
                }
                RowLayout {
                    visible: !screenState.gettingNewLink
                    spacing: 12
                    Layout.alignment: Qt.AlignHCenter
                    Button {
                        objectName: "newLinkButton"
                        visible: errorView.linkRefusedShown
                        text: "Get a new link"
                        highlighted: true
                        focusPolicy: Qt.NoFocus
                        onClicked: screenState.getNewLink()
                    }
                    Button {
                        objectName: "retryButton"
                        text: "Retry"
                        focusPolicy: Qt.NoFocus
                        onClicked: screen.controller.retry()
                    }
                }
            }
        }
    }

    AudioTrackSelector {
        id: audioDialog
        parent: Overlay.overlay
        controller: screen.controller
        onClosed: body.forceActiveFocus()
    }

    SubtitleTrackSelector {
        id: subtitleDialog
        parent: Overlay.overlay
        controller: screen.controller
        onClosed: body.forceActiveFocus()
    }
}
