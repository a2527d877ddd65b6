import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

// One episode of the season screen: its still with the number and status, its texts and a menu.
// A playable episode is raised higher and plays on a tap; a failed one is processed again on a
// tap; another ignores taps.
Item {
    id: card
    property int episodeNumber
    property string title
    property string overview
    property string thumbnailUrl
    property bool playable
    property bool watched
    property string status
    property string statusText
    property string runtimeText
    property string ratingText
    property bool showsSeparator
    property string progressText
    property string markWatchedLabel
    // "" when the episode cannot be processed again.
    property string processAgainLabel
    // A failed episode: a tap processes it again.
    property bool retryable

    signal tapped()
    signal menuChosen(string value)

    // Narrow, the texts go under the still and the menu.
    readonly property bool stacked: width < 480
    implicitHeight: grid.implicitHeight + 24

    RoundedGlow {
        anchors.fill: surface
        anchors.topMargin: card.playable ? 4 : 2
        glowRadius: card.playable ? 8 : 4
        spread: 0.1
        color: Theme.tinted(Theme.shadow, card.playable ? 0.55 : 0.35)
        cornerRadius: surface.radius + glowRadius
    }

    Rectangle {
        id: surface
        objectName: "episodeCardSurface"
        anchors.fill: parent
        radius: Theme.radius
        color: tapArea.containsMouse && tapArea.enabled ? Theme.cardHovered : Theme.card

        MouseArea {
            id: tapArea
            objectName: "episodeCardTap"
            anchors.fill: parent
            hoverEnabled: true
            enabled: card.playable || card.retryable
            cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: card.tapped()
        }

        GridLayout {
            id: grid
            anchors.fill: parent
            anchors.margins: 12
            columns: card.stacked ? 2 : 3
            columnSpacing: 14
            rowSpacing: 10

            Item {
                Layout.row: 0
                Layout.column: 0
                Layout.preferredWidth: 160
                Layout.preferredHeight: 90
                Layout.alignment: Qt.AlignTop

                EpisodeBackdrop {
                    anchors.fill: parent
                    source: card.thumbnailUrl
                }
                Rectangle {
                    objectName: "playOverlay"
                    anchors.fill: parent
                    radius: Theme.radiusSmall
                    visible: card.playable
                    color: Theme.playOverlay
                    Icon {
                        set: "season"
                        anchors.centerIn: parent
                        width: 40
                        height: 40
                        name: "play"
                    }
                }
                Rectangle {
                    objectName: "episodeNumberBadge"
                    x: 6
                    y: 6
                    width: Math.max(24, badgeText.implicitWidth + 10)
                    height: 24
                    radius: 6
                    color: Theme.badgeDim
                    Text {
                        id: badgeText
                        anchors.centerIn: parent
                        text: card.episodeNumber
                        color: Theme.textPrimary
                        font.pixelSize: 12
                        font.bold: true
                    }
                }
                StatusChip {
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: 6
                    status: card.status
                    text: card.statusText
                }
            }

            ColumnLayout {
                id: texts
                Layout.row: card.stacked ? 1 : 0
                Layout.column: card.stacked ? 0 : 1
                Layout.columnSpan: card.stacked ? 2 : 1
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 4

                RowLayout {
                    spacing: 6
                    Text {
                        objectName: "episodeLabel"
                        text: "Ep. " + card.episodeNumber
                        color: Theme.info
                        font.pixelSize: 13
                        font.bold: true
                    }
                    Icon {
                        set: "season"
                        objectName: "watchedCheck"
                        visible: card.watched
                        width: 16
                        height: 16
                        name: "check"
                        color: Theme.success
                    }
                }
                ElidedLabel {
                    objectName: "episodeTitle"
                    Layout.fillWidth: true
                    text: card.title
                    color: Theme.textPrimary
                    font.pixelSize: Theme.fontBody
                    font.bold: true
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                RowLayout {
                    objectName: "episodeFacts"
                    visible: card.runtimeText.length > 0 || card.ratingText.length > 0
                    spacing: 4
                    Icon {
                        set: "season"
                        visible: card.runtimeText.length > 0
                        width: 14
                        height: 14
                        name: "clock"
                        color: Theme.textGrey
                    }
                    Text {
                        objectName: "episodeRuntime"
                        visible: card.runtimeText.length > 0
                        text: card.runtimeText
                        color: Theme.textGrey
                        font.pixelSize: 12
                    }
                    Text {
                        objectName: "episodeSeparator"
                        visible: card.showsSeparator
                        text: "•"
                        color: Theme.textGrey
                        font.pixelSize: 12
                    }
                    Icon {
                        set: "season"
                        visible: card.ratingText.length > 0
                        width: 14
                        height: 14
                        name: "star"
                        color: Theme.rating
                    }
                    Text {
                        objectName: "episodeRating"
                        visible: card.ratingText.length > 0
                        text: card.ratingText
                        color: Theme.textGrey
                        font.pixelSize: 12
                    }
                }
                ElidedLabel {
                    objectName: "episodeOverview"
                    Layout.fillWidth: true
                    visible: card.overview.length > 0
                    text: card.overview
                    color: Theme.textSecondary
                    font.pixelSize: 13
                    wrapMode: Text.WordWrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                }
                RowLayout {
                    objectName: "episodeProgress"
                    visible: card.progressText.length > 0
                    spacing: 4
                    Icon {
                        set: "season"
                        width: 14
                        height: 14
                        name: "play"
                        color: Theme.info
                    }
                    Text {
                        text: card.progressText
                        color: Theme.info
                        font.pixelSize: 12
                    }
                }
            }

            ToolButton {
                id: menuButton
                objectName: "episodeMenuButton"
                Layout.row: 0
                Layout.column: card.stacked ? 1 : 2
                Layout.alignment: Qt.AlignTop | Qt.AlignRight
                contentItem: Item {
                    Icon { set: "season"; anchors.centerIn: parent; width: 20; height: 20; name: "more" }
                }
                onClicked: menu.open()

                Menu {
                    id: menu
                    objectName: "episodeMenu"
                    y: menuButton.height
                    // Right-aligned under the button, as wide as its widest entry, and kept
                    // inside the window.
                    x: menuButton.width - width
                    margins: 8
                    width: {
                        let widest = 0
                        for (let i = 0; i < count; ++i) {
                            const entry = itemAt(i)
                            if (entry && entry.visible)
                                widest = Math.max(widest, entry.implicitWidth)
                        }
                        return Math.min(menuButton.Window.width - 2 * margins,
                                        Math.max(implicitBackgroundWidth, widest + leftPadding + rightPadding))
                    }
                    MenuItem {
                        objectName: "markWatchedEntry"
                        height: 48
                        text: card.markWatchedLabel
                        onTriggered: card.menuChosen("mark_watched")
                    }
                    MenuItem {
                        objectName: "downloadInfoEntry"
                        height: card.playable ? 48 : 0
                        visible: card.playable
                        text: "Infos de téléchargement"
                        onTriggered: card.menuChosen("download_info")
                    }
                    MenuItem {
                        objectName: "processAgainEntry"
                        height: visible ? 48 : 0
                        visible: card.processAgainLabel.length > 0
                        text: card.processAgainLabel
                        onTriggered: card.menuChosen("process_again")
                    }
                }
            }
        }
    }
}
