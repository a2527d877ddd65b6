pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

// The season grid of the chosen series, read from TMDb each time the grid is built.
ColumnLayout {
    id: root
    required property AddMediaScreenState form
    spacing: 12

    SeasonSelectorState {
        id: seasons
        objectName: "seasonSelectorState"
        tmdbId: root.form.selectedTmdbId
    }

    BusyIndicator {
        objectName: "seasonSpinner"
        Layout.alignment: Qt.AlignHCenter
        visible: seasons.loading
        running: visible
    }

    NoticeBox {
        visible: !seasons.loading && seasons.seasons.length === 0
        text: "Aucune saison trouvée pour cette série."
    }

    Label {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        visible: !seasons.loading && seasons.seasons.length > 0
        text: "Sélectionnez une saison :"
        color: Theme.textSecondary
        font.pixelSize: 15
    }

    Grid {
        id: grid
        objectName: "seasonGrid"
        visible: !seasons.loading && seasons.seasons.length > 0
        Layout.fillWidth: true
        // Five cards a row where they have room, fewer on narrow windows.
        columns: width >= 560 ? 5 : width >= 330 ? 3 : 2
        spacing: 8
        readonly property real cardWidth: Math.max(0, (width - (columns - 1) * spacing) / columns)

        Repeater {
            model: seasons.seasons
            delegate: Item {
                id: card
                required property var modelData
                readonly property bool chosen: modelData.seasonNumber === root.form.selectedSeasonNumber
                objectName: "seasonCard" + modelData.seasonNumber
                width: grid.cardWidth
                height: grid.cardWidth / 0.67

                Rectangle {
                    anchors.fill: parent
                    anchors.topMargin: card.chosen ? 6 : 3
                    anchors.leftMargin: card.chosen ? 2 : 1
                    anchors.rightMargin: card.chosen ? -2 : -1
                    anchors.bottomMargin: card.chosen ? -6 : -3
                    radius: Theme.radius
                    color: Qt.rgba(0, 0, 0, card.chosen ? 0.6 : 0.35)
                }

                Rectangle {
                    id: face
                    anchors.fill: parent
                    radius: Theme.radius
                    color: Theme.seasonFallback
                    clip: true

                    Image {
                        id: poster
                        anchors.fill: parent
                        source: card.modelData.posterUrl
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                        visible: status === Image.Ready
                    }
                    Column {
                        anchors.centerIn: parent
                        spacing: 6
                        visible: poster.status !== Image.Ready
                        Icon { set: "add"; anchors.horizontalCenter: parent.horizontalCenter; width: 32; height: 32; name: "television"; color: Theme.textMuted }
                        Label {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: card.modelData.fallbackText
                            color: Theme.textSecondary
                            font.pixelSize: 20
                            font.weight: Font.Bold
                        }
                    }
                    Rectangle {
                        anchors.fill: parent
                        gradient: Gradient {
                            GradientStop { position: 0.45; color: "transparent" }
                            GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.85) }
                        }
                    }
                    Column {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.margins: 10
                        spacing: 2
                        Label {
                            width: parent.width
                            text: card.modelData.title
                            color: Theme.textPrimary
                            font.pixelSize: 14
                            font.weight: Font.Bold
                            wrapMode: Text.Wrap
                        }
                        Label {
                            width: parent.width
                            text: card.modelData.episodeCountText
                            color: Theme.textSecondary
                            font.pixelSize: 12
                            wrapMode: Text.Wrap
                        }
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    radius: Theme.radius
                    color: "transparent"
                    border.width: card.chosen ? 3 : 0
                    border.color: Theme.info
                }
                Rectangle {
                    visible: card.chosen
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: 8
                    width: 26
                    height: 26
                    radius: 13
                    color: Theme.info
                    Icon { set: "add"; anchors.centerIn: parent; width: 16; height: 16; name: "check" }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.form.selectSeason(card.modelData.seasonNumber, card.modelData.item)
                }
            }
        }
    }
}
