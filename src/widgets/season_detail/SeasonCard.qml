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
        color: Qt.rgba(0, 0, 0, 0.5)
        cornerRadius: Theme.radius + glowRadius
    }

    PosterImage {
        id: poster
        anchors.fill: parent
        radius: Theme.radius
        source: card.posterUrl
        fallbackColor: "#424242"
        fallbackIcon: "tv"
        fallbackIconColor: "#BDBDBD"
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
            GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.85) }
        }
    }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 10
        spacing: 2
        Text {
            width: parent.width
            text: card.title
            color: "white"
            font.pixelSize: 15
            font.bold: true
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            visible: card.year.length > 0
            text: card.year
            color: "white"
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
