import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

// A series' season and episode choice.
ColumnLayout {
    id: seasons
    required property TmdbMediaDetailScreenState detail
    spacing: 12

    Label {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        text: "Sélectionner Saison et Épisode"
        color: Theme.textPrimary
        font.pixelSize: 20
        font.weight: Font.DemiBold
    }
    EpisodeChoice {
        Layout.fillWidth: true
        detail: seasons.detail
        namePrefix: "section"
    }
}
