import QtQuick
import Zerlith

// The home page's row of the latest series episodes.
EpisodeRow {
    id: row
    required property HomeScreenState home

    objectName: "recentSeriesRow"
    title: "Derniers ajouts Series"
    loadState: row.home.recentSeriesState
    errorText: row.home.recentSeriesError
    model: row.home.recentSeries
    count: row.home.recentSeries.count
}
