pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

// The episode list of the chosen season, read from TMDb (French texts) each time it is built
// and whenever its season changes; its rows are part of the page's own scrolling.
ColumnLayout {
    id: root
    required property AddMediaScreenState form
    spacing: 10

    EpisodeSelectorState {
        id: episodes
        objectName: "episodeSelectorState"
        tmdbId: root.form.selectedTmdbId
        seasonNumber: root.form.selectedSeasonNumber
    }

    BusyIndicator {
        objectName: "episodeSpinner"
        Layout.alignment: Qt.AlignHCenter
        visible: episodes.loading
        running: visible
    }

    NoticeBox {
        visible: !episodes.loading && episodes.episodes.length === 0
        text: "Aucun épisode trouvé pour cette saison."
    }

    Label {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        visible: !episodes.loading && episodes.episodes.length > 0
        text: episodes.heading
        color: Theme.textSecondary
        font.pixelSize: 15
    }

    Repeater {
        model: episodes.loading ? [] : episodes.episodes
        delegate: Rectangle {
            id: row
            required property var modelData
            readonly property bool chosen: modelData.episodeNumber === root.form.selectedEpisodeNumber
            objectName: "episodeRow" + modelData.episodeNumber
            Layout.fillWidth: true
            implicitHeight: Math.max(64, texts.implicitHeight + 24)
            radius: Theme.radius
            color: chosen ? Qt.rgba(0.13, 0.59, 0.95, 0.15) : Theme.panel
            border.width: chosen ? 2 : 1
            border.color: chosen ? Theme.info : Theme.hairline

            MouseArea {
                id: rowArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: root.form.selectEpisode(row.modelData.episodeNumber, row.modelData.item)
            }
            // What the row cuts short of the title or the overview.
            ToolTip.visible: rowArea.containsMouse && (titleLabel.truncated || overviewLabel.truncated)
            ToolTip.text: row.modelData.overview.length > 0 ? row.modelData.title + "\n\n" + row.modelData.overview
                                                           : row.modelData.title
            ToolTip.delay: 500

            RowLayout {
                anchors.fill: parent
                anchors.margins: 12
                spacing: 14
                Rectangle {
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 40
                    radius: 8
                    color: row.chosen ? Theme.info : Theme.numberBadge
                    Label {
                        anchors.centerIn: parent
                        text: row.modelData.episodeNumber
                        color: Theme.textPrimary
                        font.pixelSize: 15
                        font.weight: Font.Bold
                    }
                }
                ColumnLayout {
                    id: texts
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        id: titleLabel
                        Layout.fillWidth: true
                        text: row.modelData.title
                        color: Theme.textPrimary
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Label {
                        id: overviewLabel
                        Layout.fillWidth: true
                        visible: row.modelData.overview.length > 0
                        text: row.modelData.overview
                        color: Theme.textMuted
                        font.pixelSize: 13
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                }
                Icon {
                    set: "add"
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 20
                    visible: row.chosen
                    name: "check"
                    color: Theme.info
                }
            }
        }
    }
}
