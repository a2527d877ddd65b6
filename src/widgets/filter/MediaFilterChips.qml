pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Zerlith

// The library's filter bar: one type among all, movies, series and anime; favourites, watchlist
// and watched; the sort menu; and "Clear". It shows what the library holder holds. Its chips go
// on as many lines as the width needs, so that each stays in reach.
Item {
    id: bar
    objectName: "mediaFilterChips"

    implicitHeight: row.height
    height: implicitHeight

    MediaFilterChipsState {
        id: filters
    }

    Flow {
        id: row
        width: bar.width
        spacing: 12

        FilterChipButton {
            objectName: "filterAll"
            text: "All"
            active: filters.type === ""
            onClicked: filters.setTypeFilter("")
        }
        FilterChipButton {
            objectName: "filterMovies"
            text: "Movies"
            active: filters.type === "movie"
            onClicked: filters.setTypeFilter("movie")
        }
        FilterChipButton {
            objectName: "filterSeries"
            text: "Series"
            active: filters.type === "serie"
            onClicked: filters.setTypeFilter("serie")
        }
        FilterChipButton {
            objectName: "filterAnimes"
            text: "Animes"
            active: filters.type === "anime"
            onClicked: filters.setTypeFilter("anime")
        }

        FilterChipButton {
            objectName: "filterFavorites"
            iconName: "star"
            implicitWidth: 48
            active: filters.favoritesOnly
            onClicked: filters.toggleFavorites()
        }
        FilterChipButton {
            objectName: "filterWatchlist"
            text: "Watchlist"
            active: filters.watchlistOnly
            onClicked: filters.toggleWatchlist()
        }
        FilterChipButton {
            objectName: "filterWatched"
            text: "Watched"
            active: filters.watchedOnly
            onClicked: filters.toggleWatched()
        }

        FilterChipButton {
            id: sortButton
            objectName: "sortButton"
            text: "Sort"
            iconName: "tune"
            onClicked: sortMenu.open()

            Menu {
                id: sortMenu
                objectName: "sortMenu"
                y: sortButton.height + 4
                margins: 8
                background: Rectangle {
                    implicitWidth: 200
                    color: Theme.menu
                    radius: 12
                    border.width: 1
                    border.color: Theme.menuBorder
                }
                Instantiator {
                    model: filters.sortOptions
                    delegate: MenuItem {
                        id: sortEntry
                        required property var modelData
                        objectName: "sort-" + modelData.value
                        text: modelData.text
                        height: 48
                        contentItem: ElidedLabel {
                            text: sortEntry.modelData.text
                            color: Theme.textPrimary
                            font.pixelSize: 14
                            verticalAlignment: Text.AlignVCenter
                            leftPadding: 8
                        }
                        onTriggered: filters.setSortBy(sortEntry.modelData.value)
                    }
                    onObjectAdded: (index, object) => sortMenu.insertItem(index, object)
                    onObjectRemoved: (index, object) => sortMenu.removeItem(object)
                }
            }
        }
        FilterChipButton {
            objectName: "clearFilters"
            text: "Clear"
            iconName: "close"
            onClicked: filters.clearFilters()
        }
    }
}
