pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zerlith

// Picks one audio row; the marked row is the controller's current audio track.
AppDialog {
    id: dialog
    objectName: "audioTrackSelector"
    required property VideoPlayerController controller
    property string markedId

    title: "Select Audio Track"
    Material.theme: Material.Dark
    implicitWidth: 420
    // Written out: Qt translates its standard button's text, and the player's texts are English.
    footer: DialogButtonBox {
        Button {
            objectName: "audioTrackCancel"
            text: "Cancel"
            flat: true
            DialogButtonBox.buttonRole: Dialog.RejectRole
        }
    }
    onAboutToShow: markedId = controller.currentAudioTrackId

    contentItem: ListView {
        objectName: "audioTrackList"
        implicitHeight: Math.min(contentHeight, 360)
        clip: true
        model: dialog.controller.audioTracks
        delegate: TrackRow {
            required property var modelData
            required property int index
            width: ListView.view.width
            objectName: "audioTrackRow" + index
            marked: modelData.id === dialog.markedId
            text: modelData.displayName
            secondLine: modelData.subtitle
            onClicked: {
                dialog.markedId = modelData.id
                dialog.controller.setAudioTrackAt(index)
                dialog.close()
            }
        }
    }
}
