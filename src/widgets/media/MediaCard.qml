import QtQuick
import QtQuick.Controls
import Zerlith

// One library title in the grid: artwork, type and status, title and year, and the favourite and
// watchlist toggles. A tap outside the toggles opens the title's detail screen.
CardFace {
    id: card
    objectName: "mediaCard"

    // The card fields of the record (MediaDisplay::cardData).
    property var card: ({})
    readonly property string mediaId: card.card.id !== undefined ? card.card.id : ""
    readonly property alias favorite: cardState.favorite
    readonly property alias watchlist: cardState.watchlist
    signal updateFailed(string message)

    source: card.card.image || ""
    artworkName: "mediaCardImage"
    placeholderTop: Theme.placeholderLight
    placeholderBottom: Theme.menu
    placeholderIcon: Theme.chipPressed
    textSpacing: 2
    texts: [
        Text {
            objectName: "mediaCardTitle"
            width: parent.width
            text: card.card.title || ""
            color: Theme.textPrimary
            font.pixelSize: 14
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            // A long title cut at two lines shows whole while the card is hovered.
            ToolTip.text: text
            ToolTip.visible: truncated && card.hovered
            ToolTip.delay: 500
        },
        Text {
            objectName: "mediaCardYear"
            visible: text.length > 0
            text: card.card.year || ""
            color: Theme.textSecondary
            font.pixelSize: 12
        }
    ]
    onTapped: card.openDetail()

    MediaCardState {
        id: cardState
        media: card.card.media
        onUpdateFailed: message => card.updateFailed(message)
    }

    function openDetail() {
        Navigator.openMediaDetail(cardState.media)
    }

    // Type and status, top right.
    Row {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        spacing: 8

        Rectangle {
            objectName: "mediaCardType"
            visible: (card.card.type || "").length > 0
            height: 22
            width: typeLabel.implicitWidth + 14
            radius: 6
            color: Theme.badgeDim
            Text {
                id: typeLabel
                anchors.centerIn: parent
                text: card.card.type || ""
                color: Theme.textPrimary
                font.pixelSize: 10
                font.weight: Font.Bold
            }
        }

        Rectangle {
            objectName: "mediaCardStatus"
            readonly property string status: card.card.status || "unknown"
            readonly property color tone: Theme.statusColor(status)
            width: 22
            height: 22
            radius: 11
            color: Theme.badgeDim
            border.color: Theme.tinted(tone, 0.6)
            Icon {
                anchors.centerIn: parent
                width: 14
                height: 14
                color: parent.tone
                name: card.card.statusIcon || "help"
            }
        }
    }

    // Favourite and watchlist, top left.
    Column {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.margins: 8
        spacing: 8

        ToggleBadge {
            objectName: "favoriteToggle"
            on: cardState.favorite
            tone: Theme.error
            iconOn: "heart"
            iconOff: "heartOutline"
            onClicked: cardState.toggleFavorite()
        }
        ToggleBadge {
            objectName: "watchlistToggle"
            on: cardState.watchlist
            tone: Theme.info
            iconOn: "bookmark"
            iconOff: "bookmarkOutline"
            onClicked: cardState.toggleWatchlist()
        }
    }

    component ToggleBadge: AbstractButton {
        id: toggle
        property bool on
        property color tone
        property string iconOn
        property string iconOff
        width: 32
        height: 32
        focusPolicy: Qt.NoFocus
        background: Rectangle {
            radius: 16
            color: toggle.on ? Theme.tinted(toggle.tone, 0.25) : Theme.barDim
            border.width: 1
            border.color: toggle.on ? toggle.tone : Theme.chipPressed
            Behavior on color { ColorAnimation { duration: 200 } }
            Behavior on border.color { ColorAnimation { duration: 200 } }
        }
        contentItem: Item {
            Icon {
                anchors.centerIn: parent
                width: 18
                height: 18
                name: toggle.on ? toggle.iconOn : toggle.iconOff
                color: toggle.on ? toggle.tone : Theme.textPrimary
            }
        }
    }
}
