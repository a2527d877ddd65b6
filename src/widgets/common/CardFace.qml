import QtQuick
import Zerlith

// The face a grid card draws under its own badges: the artwork with the card's rounded corners, the
// shade over its lower half and the band under the title (a placeholder of the same shape until the
// picture is there), the shadow that turns into a glow and the slight growth while hovered. A card
// gives its texts as `texts`, laid in a column at the foot of the band, and declares its badges over
// the face; a tap anywhere the badges do not take is `tapped`.
Item {
    id: face

    // The picture's address ("" for none: the placeholder stays).
    property alias source: artwork.source
    // The name the picture's item goes by (tests and benchmarks look it up).
    property alias artworkName: artwork.objectName
    readonly property bool artworkShown: artwork.status === Image.Ready
    // The texts on the title band, top to bottom.
    property alias texts: info.data
    property alias textSpacing: info.spacing
    // The placeholder: its gradient from top to bottom and the colour of its icon.
    property color placeholderTop
    property color placeholderBottom
    property color placeholderIcon
    readonly property bool hovered: hover.hovered
    signal tapped()

    z: hovered ? 2 : 1
    scale: hovered ? 1.05 : 1.0
    Behavior on scale { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }

    // The shadow, or the glow while hovered.
    property real glowRadius: hovered ? 14 : 8
    property color glowColor: hovered ? Theme.chip : Theme.cardShadow
    Behavior on glowRadius { NumberAnimation { duration: 250 } }
    Behavior on glowColor { ColorAnimation { duration: 250 } }

    // Drawn by the artwork's own pass once the picture is there.
    RoundedGlow {
        anchors.fill: body
        visible: !face.artworkShown
        glowRadius: face.glowRadius
        spread: 0.1
        cornerRadius: 16 + face.glowRadius
        color: face.glowColor
    }

    // Each part with the card's rounded corners.
    Item {
        id: body
        anchors.fill: parent
        readonly property real radius: 16

        Rectangle {
            anchors.fill: parent
            radius: body.radius
            visible: !face.artworkShown
            gradient: Gradient {
                orientation: Gradient.Vertical
                GradientStop { position: 0.0; color: face.placeholderTop }
                GradientStop { position: 1.0; color: face.placeholderBottom }
            }
            Icon {
                anchors.centerIn: parent
                width: Math.min(parent.width, parent.height) * 0.35
                height: width
                name: "movie"
                color: face.placeholderIcon
            }
        }

        // The picture, the shade over its lower half, the band and the glow, in one pass.
        CardArtwork {
            id: artwork
            anchors.fill: parent
            radius: body.radius
            shade: 0.9
            glowRadius: face.glowRadius
            margin: 14
            spread: 0.1
            glowColor: face.glowColor
            band: titleBand.height
            bandColor: titleBand.color
        }

        // The same shade over the placeholder.
        Rectangle {
            anchors.fill: parent
            radius: body.radius
            visible: !face.artworkShown
            gradient: Gradient {
                GradientStop { position: 0.5; color: "transparent" }
                GradientStop { position: 1.0; color: Theme.tinted(Theme.shadow, 0.9) }
            }
        }

        // The band under the title, drawn by the artwork's own pass once the picture is there.
        CardTitleBand {
            id: titleBand
            visible: !face.artworkShown
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: info.implicitHeight + 20
            radius: body.radius
        }

        Column {
            id: info
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 10
        }
    }

    HoverHandler { id: hover }
    TapHandler { onTapped: face.tapped() }
}
