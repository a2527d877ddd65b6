import QtQuick
import QtQuick.Controls
import Zerlith

// One row of the combined search: poster, type and source, title, year and genres. A library
// row opens its detail screen, a TMDb row the TMDb detail screen.
CardFace {
    id: card
    objectName: "searchResultCard"

    // The fields of the row (SearchDisplay::resultData).
    property var result: ({})

    source: card.result.poster || ""
    artworkName: "searchResultImage"
    placeholderTop: Theme.cardHovered
    placeholderBottom: Theme.placeholderDark
    placeholderIcon: Theme.tinted(Theme.textPrimary, 0.2)
    texts: [
        Label {
            objectName: "searchResultTitle"
            width: parent.width
            text: card.result.title || ""
            color: Theme.textPrimary
            font.pixelSize: 14
            font.weight: Font.Bold
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        },
        Item { width: 1; height: year.visible ? 8 : 0 },
        Label {
            id: year
            objectName: "searchResultYear"
            visible: text.length > 0
            text: card.result.year || ""
            color: Theme.textSecondary
            font.pixelSize: 12
        },
        Label {
            objectName: "searchResultGenres"
            visible: text.length > 0
            width: parent.width
            text: card.result.genres || ""
            color: Theme.textMuted
            font.pixelSize: 11
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    ]
    onTapped: card.open()

    function open() {
        if (card.result.opensLibrary)
            Navigator.openMediaDetail(card.result.libraryMedia)
        else
            Navigator.openTmdbDetail(card.result.searchResult)
    }

    Row {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        spacing: 8
        Tag {
            objectName: "searchResultType"
            text: card.result.typeLabel || ""
            tone: Theme.mediaTypeColor(card.result.typeKind || "")
        }
        Tag {
            objectName: "searchResultSource"
            text: card.result.sourceLabel || ""
            tone: card.result.sourceKind === "library" ? Theme.success
                : card.result.sourceKind === "tmdb" ? Theme.warning : "grey"
        }
    }

    component Tag: Rectangle {
        id: tag
        property alias text: label.text
        property color tone
        height: 20
        width: label.implicitWidth + 12
        radius: 6
        color: Theme.tinted(tone, 0.85)
        Label {
            id: label
            anchors.centerIn: parent
            color: Theme.textPrimary
            font.pixelSize: 10
            font.weight: Font.Bold
        }
    }
}
