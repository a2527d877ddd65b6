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
        text: "Sélectionner Saison et Épisode"
        color: "white"
        font.pixelSize: 20
        font.weight: Font.DemiBold
    }
    EpisodeChoice {
        Layout.fillWidth: true
        detail: seasons.detail
        namePrefix: "section"
    }
}
