import QtQuick
import QtQuick.Controls
import Zerlith

// One episode row of the home screen's recent rows: backdrop, series title, episode code and a
// status label. A tap opens the episode's screen.
Item {
    id: card
    objectName: "episodeCard"

    // The fields of MediaDisplay::episodeCardData.
    property var episode: ({})

    width: 300
    height: 180

    function openEpisode() {
        Navigator.openEpisodeDetail(card.episode.media)
    }

    RoundedGlow {
        anchors.fill: body
        glowRadius: 8
        spread: 0.1
        cornerRadius: 12 + glowRadius
        color: Theme.cardShadow
    }

    // The card's face, each part with the card's rounded corners.
    Item {
        id: body
        anchors.fill: parent
        readonly property real radius: 12

        Rectangle {
            anchors.fill: parent
            radius: body.radius
            color: Theme.placeholder
            visible: backdrop.status !== Image.Ready
            Icon {
                anchors.centerIn: parent
                width: 48
                height: 48
                name: "tv"
                color: Theme.placeholderIcon
            }
        }
        RoundedArtwork {
            id: backdrop
            objectName: "episodeCardImage"
            anchors.fill: parent
            radius: body.radius
            source: card.episode.image || ""
            Component.onCompleted: console.debug("episode card artwork:", card.episode.id, source)
            onStatusChanged: if (status === Image.Error) console.error("episode backdrop not loaded:", card.episode.id)
        }
        Rectangle {
            anchors.fill: parent
            radius: body.radius
            gradient: Gradient {
                GradientStop { position: 0.0; color: "transparent" }
                GradientStop { position: 0.6; color: Theme.badgeDim }
                GradientStop { position: 1.0; color: Theme.tinted(Theme.shadow, 0.9) }
            }
        }
        Column {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 12
            spacing: 2
            Label {
                objectName: "episodeCardTitle"
                width: parent.width
                text: card.episode.seriesTitle || ""
                color: Theme.textPrimary
                font.pixelSize: 14
                font.weight: Font.Medium
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Label {
                objectName: "episodeCardCode"
                width: parent.width
                text: card.episode.episodeCode || ""
                color: Theme.tinted(Theme.textPrimary, 0.8)
                font.pixelSize: 12
                elide: Text.ElideRight
            }
        }
    }

    Rectangle {
        objectName: "episodeCardBadge"
        visible: (card.episode.badge || "").length > 0
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        height: 18
        width: badgeText.implicitWidth + 12
        radius: 4
        color: Theme.statusColor(card.episode.status || "")
        Label {
            id: badgeText
            anchors.centerIn: parent
            text: card.episode.badge || ""
            color: Theme.textPrimary
            font.pixelSize: 10
            font.weight: Font.Bold
        }
    }

    TapHandler { onTapped: card.openEpisode() }
}
