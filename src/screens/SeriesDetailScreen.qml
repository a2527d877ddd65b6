pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zerlith

// The page of one series or anime: its poster and facts with the watch statistics, then its
// seasons as poster grids, regular seasons first and specials after.
Page {
    id: screen
    objectName: "seriesDetailScreen"
    required property var media

    Material.theme: Material.Dark
    background: Rectangle { color: Theme.background }

    SeriesDetailScreenState {
        id: series
        media: screen.media
    }

    header: ToolBar {
        Material.background: Theme.surface
        RowLayout {
            anchors.fill: parent
            spacing: 4
            ToolButton {
                objectName: "seriesBackButton"
                contentItem: Item { Icon { set: "season"; anchors.centerIn: parent; width: 22; height: 22; name: "back" } }
                onClicked: if (screen.StackView.view) screen.StackView.view.pop()
            }
            ElidedLabel {
                objectName: "seriesBarTitle"
                Layout.fillWidth: true
                text: series.title
                font.pixelSize: Theme.fontTitle
                elide: Text.ElideRight
            }
            ToolButton {
                objectName: "seriesReloadButton"
                contentItem: Item { Icon { set: "season"; anchors.centerIn: parent; width: 22; height: 22; name: "refresh" } }
                onClicked: series.reload()
            }
        }
    }

    // One scrolling page: the header, then the seasons.
    Flickable {
        id: pageView
        objectName: "seriesPage"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: pageColumn.height + 2 * Theme.spacing
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: pageColumn
            x: Theme.spacing
            y: Theme.spacing
            width: pageView.width - 2 * Theme.spacing
            spacing: Theme.spacingLarge

            // The header: poster, facts, statistics and overview.
            RowLayout {
                id: seriesHeader
                objectName: "seriesHeader"
                width: parent.width
                spacing: Theme.spacing

                PosterImage {
                    objectName: "seriesPoster"
                    Layout.preferredWidth: 120
                    Layout.preferredHeight: 180
                    Layout.alignment: Qt.AlignTop
                    source: series.posterUrl
                    fallbackIcon: "film"
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 6

                    ElidedLabel {
                        objectName: "seriesTitle"
                        Layout.fillWidth: true
                        text: series.title
                        color: Theme.textPrimary
                        font.pixelSize: 26
                        font.bold: true
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                    Text {
                        objectName: "seriesYear"
                        visible: series.yearText.length > 0
                        text: series.yearText
                        color: Theme.textGrey
                        font.pixelSize: Theme.fontBody
                    }
                    RowLayout {
                        visible: series.ratingText.length > 0
                        spacing: 4
                        Icon { set: "season"; width: 18; height: 18; name: "star"; color: Theme.rating }
                        Text {
                            objectName: "seriesRating"
                            text: series.ratingText
                            color: Theme.textPrimary
                            font.pixelSize: Theme.fontSmall
                        }
                    }
                    ColumnLayout {
                        objectName: "watchStats"
                        visible: series.hasStats
                        Layout.fillWidth: true
                        Layout.maximumWidth: 420
                        Layout.topMargin: 4
                        spacing: 6
                        Text {
                            objectName: "watchedText"
                            text: series.watchedText
                            color: Theme.textPrimary
                            font.pixelSize: Theme.fontSmall
                        }
                        Rectangle {
                            objectName: "watchTrack"
                            Layout.fillWidth: true
                            implicitHeight: 6
                            radius: 3
                            color: Theme.progressTrack
                            Rectangle {
                                objectName: "watchBar"
                                width: parent.width * Math.max(0, Math.min(1, series.watchFraction))
                                height: parent.height
                                radius: 3
                                color: series.watchBarGreen ? Theme.success : Theme.info
                            }
                        }
                        Text {
                            objectName: "availableText"
                            text: series.availableText
                            color: Theme.textGrey
                            font.pixelSize: 12
                        }
                    }
                    ElidedLabel {
                        objectName: "seriesOverview"
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        visible: text.length > 0
                        text: series.overview
                        color: Theme.textSecondary
                        font.pixelSize: Theme.fontSmall
                        wrapMode: Text.WordWrap
                        maximumLineCount: 4
                        elide: Text.ElideRight
                    }
                }
            }

            // The seasons, by the state of their holder.
            Item {
                id: seasonsArea
                width: parent.width
                // The loading, error and empty views take the rest of the window.
                height: series.seasonsStatus === SeriesDetailScreenState.Data
                        ? seasonsColumn.height
                        : Math.max(160, pageView.height - 2 * Theme.spacing - seriesHeader.height - Theme.spacingLarge)

                LoadStateView {
                    anchors.fill: parent
                    name: "seasons"
                    loading: series.seasonsStatus === SeriesDetailScreenState.Loading
                    failed: series.seasonsStatus === SeriesDetailScreenState.Error
                    empty: series.seasonsStatus === SeriesDetailScreenState.Empty
                    errorText: series.errorText
                    emptyText: "Aucune saison trouvée"
                    onRetryClicked: series.retry()
                }

                Column {
                    id: seasonsColumn
                    objectName: "seasonsList"
                    width: parent.width
                    visible: series.seasonsStatus === SeriesDetailScreenState.Data

                    Text {
                        objectName: "regularHeading"
                        visible: series.regularSeasons.count > 0
                        text: "Saisons"
                        color: Theme.textPrimary
                        font.pixelSize: Theme.fontTitle
                        font.bold: true
                        bottomPadding: 12
                    }
                    SeasonGrid {
                        objectName: "regularGrid"
                        width: seasonsColumn.width + 8
                        visible: series.regularSeasons.count > 0
                        model: series.regularSeasons
                        onSeasonTapped: (number) => screen.openSeason(number)
                    }
                    Item {
                        objectName: "specialsSpace"
                        visible: series.specialSeasons.count > 0
                        width: 1
                        height: 32
                    }
                    Text {
                        objectName: "specialsHeading"
                        visible: series.specialSeasons.count > 0
                        text: "Épisodes spéciaux"
                        color: Theme.textPrimary
                        font.pixelSize: Theme.fontTitle
                        font.bold: true
                        bottomPadding: 12
                    }
                    SeasonGrid {
                        objectName: "specialsGrid"
                        width: seasonsColumn.width + 8
                        visible: series.specialSeasons.count > 0
                        model: series.specialSeasons
                        onSeasonTapped: (number) => screen.openSeason(number)
                    }
                }
            }
        }
    }

    function openSeason(number) {
        Navigator.openSeasonDetail(series.media, number)
    }

    // Five columns, 8 pixels apart, cards of width / height 0.67; fewer columns where five cards
    // would be too small for their titles (at least two).
    component SeasonGrid: GridView {
        id: grid
        signal seasonTapped(int number)
        readonly property int columns: Math.max(2, Math.min(5, Math.floor(width / 128)))
        // The grid reaches 8 pixels past the view, so that the cells of card and gap fit.
        readonly property real cardWidth: width / columns - 8
        height: Math.ceil(count / columns) * cellHeight
        interactive: false
        cellWidth: width / columns - 0.01
        cellHeight: cardWidth / 0.67 + 8
        delegate: Component {
            Item {
                id: cell
                required property int seasonNumber
                required property string displayTitle
                required property string year
                required property string posterUrl
                width: grid.cardWidth
                height: grid.cardWidth / 0.67

                SeasonCard {
                    anchors.fill: parent
                    objectName: "seasonCard" + cell.seasonNumber
                    title: cell.displayTitle
                    year: cell.year
                    posterUrl: cell.posterUrl
                    onTapped: grid.seasonTapped(cell.seasonNumber)
                }
            }
        }
    }
}
