import QtQuick
import QtQuick.Controls
import Zerlith

// One row of the combined search: poster, type and source, title, year and genres. A library
// row opens its detail screen, a TMDb row the TMDb detail screen.
Item {
    id: card
    objectName: "searchResultCard"

    // The fields of the row (SearchDisplay::resultData).
    property var result: ({})
    readonly property bool hovered: hover.hovered

    z: hovered ? 2 : 1
    scale: hovered ? 1.05 : 1.0
    Behavior on scale { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }

    function open() {
        if (card.result.opensLibrary)
            Navigator.openMediaDetail(card.result.libraryMedia)
        else
            Navigator.openTmdbDetail(card.result.searchResult)
    }

    RoundedGlow {
        anchors.fill: body
        glowRadius: card.hovered ? 14 : 8
        spread: 0.1
        cornerRadius: 16 + glowRadius
        color: card.hovered ? Theme.chip : Theme.cardShadow
        Behavior on glowRadius { NumberAnimation { duration: 250 } }
    }

    // The card's face, each part with the card's rounded corners.
    Item {
        id: body
        anchors.fill: parent
        readonly property real radius: 16

        Rectangle {
            anchors.fill: parent
            radius: body.radius
            visible: poster.status !== Image.Ready
            gradient: Gradient {
                orientation: Gradient.Vertical
                GradientStop { position: 0.0; color: Theme.cardHovered }
                GradientStop { position: 1.0; color: Theme.placeholderDark }
            }
            Icon {
                anchors.centerIn: parent
                width: Math.min(parent.width, parent.height) * 0.35
                height: width
                name: "movie"
                color: Theme.tinted(Theme.textPrimary, 0.2)
            }
        }
        RoundedArtwork {
            id: poster
            objectName: "searchResultImage"
            anchors.fill: parent
            radius: body.radius
            source: card.result.poster || ""
        }
        Rectangle {
            anchors.fill: parent
            radius: body.radius
            gradient: Gradient {
                GradientStop { position: 0.5; color: "transparent" }
                GradientStop { position: 1.0; color: Theme.tinted(Theme.shadow, 0.9) }
            }
        }
        CardTitleBand {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: info.implicitHeight + 20
            radius: body.radius
            Column {
                id: info
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.margins: 10
                spacing: 0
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
                }
                Item { width: 1; height: year.visible ? 8 : 0 }
                Label {
                    id: year
                    objectName: "searchResultYear"
                    visible: text.length > 0
                    text: card.result.year || ""
                    color: Theme.textSecondary
                    font.pixelSize: 12
                }
                Label {
                    visible: text.length > 0
                    width: parent.width
                    text: card.result.genres || ""
                    color: Theme.textMuted
                    font.pixelSize: 11
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }
    }

    HoverHandler { id: hover }
    TapHandler { onTapped: card.open() }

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
