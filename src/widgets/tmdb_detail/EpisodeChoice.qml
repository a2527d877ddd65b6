import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

// The "Saison" and "Épisode" choice lists, shared by the season section and the add form.
GridLayout {
    id: choice
    required property TmdbMediaDetailScreenState detail
    property string namePrefix
    // Side by side where both have room, one under the other otherwise.
    columns: width < 440 ? 1 : 2
    columnSpacing: 16
    rowSpacing: 12

    ColumnLayout {
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        spacing: 4
        Label { Layout.fillWidth: true; text: "Saison"; color: Theme.textSecondary; font.pixelSize: 13 }
        ComboBox {
            objectName: choice.namePrefix + "SeasonChoice"
            Layout.fillWidth: true
            model: choice.detail.seasonOptions
            textRole: "text"
            valueRole: "value"
            currentIndex: choice.detail.selectedSeasonIndex
            displayText: currentIndex < 0 ? "" : currentText
            onActivated: index => choice.detail.chooseSeason(valueAt(index))
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        spacing: 4
        Label { Layout.fillWidth: true; text: "Épisode"; color: Theme.textSecondary; font.pixelSize: 13 }
        ComboBox {
            objectName: choice.namePrefix + "EpisodeChoice"
            Layout.fillWidth: true
            model: choice.detail.episodeOptions
            textRole: "text"
            valueRole: "value"
            currentIndex: choice.detail.selectedEpisodeIndex
            displayText: currentIndex < 0 ? "" : currentText
            onActivated: index => choice.detail.chooseEpisode(valueAt(index))
        }
    }
}
