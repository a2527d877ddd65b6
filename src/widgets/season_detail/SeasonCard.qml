import QtQuick
import Zerlith

// A season's poster card: the poster (or a drawn cell with the title), a darkening gradient and
// the title with the year at the bottom left.
Item {
    id: card
    property string title
    property string year
    property string posterUrl
    signal tapped()

    RoundedGlow {
        anchors.fill: parent
        anchors.topMargin: 3
        glowRadius: 6
        spread: 0.1
        color: Theme.cardShadow
        cornerRadius: Theme.radius + glowRadius
    }

    PosterImage {
        id: poster
        anchors.fill: parent
        radius: Theme.radius
        source: card.posterUrl
        fallbackColor: Theme.posterFallbackDark
        fallbackIcon: "tv"
        fallbackIconColor: Theme.posterFallbackDarkIcon
        fallbackText: card.title
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: parent.height * 0.45
        radius: Theme.radius
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: Theme.cardFootShade }
        }
    }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 10
        spacing: 2
        ElidedLabel {
            width: parent.width
            text: card.title
            color: Theme.textPrimary
            font.pixelSize: 15
            font.bold: true
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            visible: card.year.length > 0
            text: card.year
            color: Theme.textPrimary
            font.pixelSize: 12
        }
    }

    MouseArea {
        objectName: "seasonCardTap"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: card.tapped()
    }
}
