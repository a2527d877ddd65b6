import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

// Recommendations and similar titles, when the details carry them.
ColumnLayout {
    id: related
    required property TmdbMediaDetailScreenState detail
    visible: detail.recommendations.length > 0 || detail.similar.length > 0
    spacing: 12

    component TitleList: ListView {
        Layout.fillWidth: true
        Layout.preferredHeight: 200
        orientation: ListView.Horizontal
        spacing: 12
        clip: true
        delegate: Component {
            Column {
                id: entry
                required property var modelData
                width: 120
                spacing: 4
                Rectangle {
                    width: 120
                    height: 160
                    radius: 8
                    color: Theme.thumbnail
                    clip: true
                    Image {
                        id: poster
                        anchors.fill: parent
                        source: entry.modelData.posterUrl
                        fillMode: Image.PreserveAspectCrop
                        visible: status === Image.Ready
                    }
                    Icon { set: "add"; anchors.centerIn: parent; width: 32; height: 32; visible: poster.status !== Image.Ready; name: "movie"; color: Theme.textMuted }
                }
                Label {
                    width: 120
                    text: entry.modelData.title
                    color: "white"
                    font.pixelSize: 12
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Row {
                    spacing: 4
                    visible: entry.modelData.ratingText.length > 0
                    Icon { set: "add"; width: 12; height: 12; name: "star"; color: Theme.rating }
                    Label { text: entry.modelData.ratingText; color: Theme.textSecondary; font.pixelSize: 11 }
                }
            }
        }
    }

    Label { visible: related.detail.recommendations.length > 0; text: "Recommandations"; color: "white"; font.pixelSize: 20; font.weight: Font.DemiBold }
    TitleList { visible: related.detail.recommendations.length > 0; model: related.detail.recommendations }
    Label { visible: related.detail.similar.length > 0; text: "Médias similaires"; color: "white"; font.pixelSize: 20; font.weight: Font.DemiBold }
    TitleList { visible: related.detail.similar.length > 0; model: related.detail.similar }
}
