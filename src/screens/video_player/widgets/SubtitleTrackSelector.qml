import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zerlith

// "No Subtitles" and the subtitle rows; the check follows the controller's current subtitle.
AppDialog {
    id: dialog
    objectName: "subtitleTrackSelector"
    required property VideoPlayerController controller

    title: "Select Subtitle Track"
    Material.theme: Material.Dark
    implicitWidth: 420
    standardButtons: Dialog.Cancel

    contentItem: ListView {
        objectName: "subtitleTrackList"
        implicitHeight: Math.min(contentHeight, 360)
        clip: true
        header: TrackRow {
            width: ListView.view.width
            objectName: "noSubtitlesRow"
            marked: !dialog.controller.hasCurrentSubtitleTrack
            text: "No Subtitles"
            onClicked: {
                dialog.controller.setSubtitleTrackAt(-1)
                dialog.close()
            }
        }
        model: dialog.controller.subtitleTracks
        delegate: TrackRow {
            required property var modelData
            required property int index
            width: ListView.view.width
            objectName: "subtitleTrackRow" + index
            marked: dialog.controller.hasCurrentSubtitleTrack && modelData.id === dialog.controller.currentSubtitleTrackId
            text: modelData.displayName
            secondLine: modelData.subtitle
            onClicked: {
                dialog.controller.setSubtitleTrackAt(index)
                dialog.close()
            }
        }
    }
}
