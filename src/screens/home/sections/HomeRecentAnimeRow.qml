import QtQuick
import Zerlith

// The home page's row of the latest anime episodes.
EpisodeRow {
    id: row
    required property HomeScreenState home

    objectName: "recentAnimeRow"
    title: "Derniers ajouts Anime"
    loadState: row.home.recentAnimeState
    errorText: row.home.recentAnimeError
    model: row.home.recentAnime
    count: row.home.recentAnime.count
}
