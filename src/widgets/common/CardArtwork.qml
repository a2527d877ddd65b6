import QtQuick

// What a card draws under its texts, in one shader pass and without a layer: its picture scaled to
// cover it and cut to its rounded corners, the shade over its lower half (transparent at the middle,
// `shade` black at the foot), the band under its title (`band` high at its foot, as CardTitleBand
// draws it) and the glow or shadow around it (as RoundedGlow draws it). Until the
// picture is ready (or when there is none) it draws nothing; the card shows its placeholder then.
// A grid of cards draws one pass a card here instead of one for each of these parts.
Item {
    id: root

    property alias source: picture.address
    readonly property alias status: picture.status
    property real radius: 0
    property real shade: 0
    property real glowRadius: 0
    property real spread: 0
    property color glowColor: "transparent"
    property real band: 0
    property color bandColor: "transparent"
    // The farthest the glow reaches (the glow's radius may move up to it).
    property real margin: glowRadius

    Artwork {
        id: picture
        anchors.fill: parent
        visible: false
    }

    ShaderEffect {
        readonly property real fill: Math.max(root.width / Math.max(1, picture.implicitWidth),
            root.height / Math.max(1, picture.implicitHeight))

        property variant source: picture
        property color glowColor: root.glowColor
        property size boxSize: Qt.size(root.width, root.height)
        property size pictureSize: Qt.size(picture.implicitWidth * fill, picture.implicitHeight * fill)
        property point pictureOrigin: Qt.point((root.width - pictureSize.width) / 2,
            (root.height - pictureSize.height) / 2)
        property real margin: Math.max(root.margin, root.glowRadius)
        property real radius: Math.min(root.radius, root.width / 2, root.height / 2)
        property real glowRadius: Math.max(0, Math.min(root.glowRadius, margin))
        property real spread: Math.min(Math.max(root.spread, 0), 1)
        property real shade: Math.min(Math.max(root.shade, 0), 1)
        property color bandColor: root.bandColor
        property real band: Math.max(0, root.band)

        x: -margin
        y: -margin
        width: root.width + 2 * margin
        height: root.height + 2 * margin
        visible: picture.status === Image.Ready && root.width > 0 && root.height > 0
        // The picture is read where the scene graph packed it (qt_SubRect_source), not copied out.
        supportsAtlasTextures: true
        vertexShader: "qrc:/zerlith/shaders/card_artwork.vert.qsb"
        fragmentShader: "qrc:/zerlith/shaders/card_artwork.frag.qsb"
    }
}
