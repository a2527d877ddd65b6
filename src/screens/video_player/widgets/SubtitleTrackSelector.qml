pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zerlith

// "No Subtitles" and the subtitle rows; the check follows the controller's current subtitle.
// The rows are few and stand in one scrolling column, "No Subtitles" first: the rows read the
// dialog, which takes pragma ComponentBehavior: Bound, and Qt 6.4 refuses to make a list view's
// header in such a file.
AppDialog {
    id: dialog
    objectName: "subtitleTrackSelector"
    required property VideoPlayerController controller

    title: "Select Subtitle Track"
    Material.theme: Material.Dark
    implicitWidth: 420
    // Written out: Qt translates its standard button's text, and the player's texts are English.
    footer: DialogButtonBox {
        Button {
            objectName: "subtitleTrackCancel"
            text: "Cancel"
            flat: true
            DialogButtonBox.buttonRole: Dialog.RejectRole
        }
    }

    // The dialog's only child: it fills the dialog's content area, whose height it gives (up
    // to 360 pixels).
    Flickable {
        id: list
        objectName: "subtitleTrackList"
        width: parent.width
        height: parent.height
        implicitHeight: Math.min(contentHeight, 360)
        contentWidth: width
        contentHeight: rows.implicitHeight
        clip: true

        // A column, not a layout: the rows are made anew when the tracks change, which can
        // happen while the dialog is closed, and a closed dialog's layout would keep the deleted
        // rows until its next polish, which only an open dialog gets.
        Column {
            id: rows
            width: list.width
            spacing: 0

            TrackRow {
                width: rows.width
                objectName: "noSubtitlesRow"
                marked: !dialog.controller.hasCurrentSubtitleTrack
                text: "No Subtitles"
                onClicked: {
                    dialog.controller.setSubtitleTrackAt(-1)
                    dialog.close()
                }
            }
            Repeater {
                model: dialog.controller.subtitleTracks
                TrackRow {
                    required property var modelData
                    required property int index
                    width: rows.width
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
    }
}
