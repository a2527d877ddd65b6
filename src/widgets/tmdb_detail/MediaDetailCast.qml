import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

// The cast, when the details carry credits.
ColumnLayout {
    id: castSection
    required property TmdbMediaDetailScreenState detail
    visible: detail.cast.length > 0
    spacing: 12

    Label { text: "Casting"; color: "white"; font.pixelSize: 20; font.weight: Font.DemiBold }
    ListView {
        Layout.fillWidth: true
        Layout.preferredHeight: 120
        orientation: ListView.Horizontal
        spacing: 12
        clip: true
        model: castSection.detail.cast
        delegate: Column {
            id: member
            required property var modelData
            width: 80
            spacing: 4
            Rectangle {
                width: 80
                height: 80
                radius: 40
                color: Theme.thumbnail
                clip: true
                Image {
                    id: photo
                    anchors.fill: parent
                    source: member.modelData.photoUrl
                    fillMode: Image.PreserveAspectCrop
                    visible: status === Image.Ready
                }
                Icon { set: "add"; anchors.centerIn: parent; width: 32; height: 32; visible: photo.status !== Image.Ready; name: "person"; color: Theme.textMuted }
            }
            Label {
                width: 80
                text: member.modelData.name
                color: "white"
                font.pixelSize: 12
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Label {
                width: 80
                text: member.modelData.character
                color: Theme.textMuted
                font.pixelSize: 11
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
            }
        }
    }
}
