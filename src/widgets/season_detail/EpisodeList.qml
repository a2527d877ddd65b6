pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Zerlith

// The season screen's episodes, one card each, as wide as the list less its side margins: a tap
// plays the episode, a choice of its menu goes to the season's state. The screen gives the header,
// from a file of its own: Qt 6.4 does not make a list view's header of a file like this one, whose
// components may use its objects (pragma ComponentBehavior: Bound).
ListView {
    id: list
    required property SeasonDetailScreenState seasonState
    readonly property real cardWidth: width - leftMargin - rightMargin

    clip: true
    spacing: 12
    topMargin: 4
    bottomMargin: 8
    leftMargin: 4
    rightMargin: 4
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}
    model: list.seasonState.episodes
    delegate: EpisodeCard {
        required property int index
        required property var model
        objectName: "episodeCard" + model.episodeNumber
        width: list.cardWidth
        episodeNumber: model.episodeNumber
        title: model.title
        overview: model.overview
        thumbnailUrl: model.thumbnailUrl
        playable: model.playable
        watched: model.watched
        status: model.status
        statusText: model.statusText
        runtimeText: model.runtimeText
        ratingText: model.ratingText
        showsSeparator: model.showsSeparator
        progressText: model.progressText
        markWatchedLabel: model.markWatchedLabel
        processAgainLabel: model.processAgainLabel
        retryable: model.retryable
        onTapped: list.seasonState.playEpisode(index)
        onMenuChosen: (value) => list.seasonState.handleEpisodeAction(index, value)
    }
}
