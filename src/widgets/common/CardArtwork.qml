import QtQuick

// What a card draws under its texts, in one shader pass and without a layer: its picture scaled to
// cover it and cut to its rounded corners, the shade over its lower half (transparent at the middle,
// `shade` black at the foot), the band under its title (`band` high at its foot, as CardTitleBand
// draws it) and the glow or shadow around it (as RoundedGlow draws it). Until the
// picture is ready (or when there is none) it draws nothing; the card shows its placeholder then.
// A grid of cards draws two passes a card here instead of one for each of these parts: the core,
// most of the card, without blending, and the rest around it.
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

    readonly property bool shown: picture.status === Image.Ready && root.width > 0 && root.height > 0
    // A JPEG has no transparency: its core is written as it is, and nothing under it is drawn.
    readonly property bool opaquePicture: /\.jpe?g$/i.test(root.source.toString())
    readonly property real fill: Math.max(root.width / Math.max(1, picture.implicitWidth),
        root.height / Math.max(1, picture.implicitHeight))
    readonly property size pictureSize: Qt.size(picture.implicitWidth * fill, picture.implicitHeight * fill)
    readonly property point pictureOrigin: Qt.point((root.width - pictureSize.width) / 2,
        (root.height - pictureSize.height) / 2)
    readonly property real cornerRadius: Math.min(root.radius, root.width / 2, root.height / 2)
    // The core: the card clear of its rounded corners and of the half pixel smoothed along its sides.
    readonly property rect coreArea: Qt.rect(0.5, cornerRadius, Math.max(0, root.width - 1),
        Math.max(0, root.height - 2 * cornerRadius))

    // The rounded corners, the edges and the glow; what the core covers it leaves to the core, and
    // its mesh runs round the core (card_artwork.vert).
    ShaderEffect {
        property variant source: picture
        property color glowColor: root.glowColor
        property size boxSize: Qt.size(root.width, root.height)
        property size pictureSize: root.pictureSize
        property point pictureOrigin: root.pictureOrigin
        property real margin: Math.max(root.margin, root.glowRadius)
        property real radius: root.cornerRadius
        property real glowRadius: Math.max(0, Math.min(root.glowRadius, margin))
        property real spread: Math.min(Math.max(root.spread, 0), 1)
        property real shade: Math.min(Math.max(root.shade, 0), 1)
        property color bandColor: root.bandColor
        property real band: Math.max(0, root.band)
        // A little inside the core's edges, so that no pixel on an edge is left to neither.
        property vector4d core: Qt.vector4d(root.coreArea.x + 0.01, root.coreArea.y + 0.01,
            root.coreArea.x + root.coreArea.width - 0.01, root.coreArea.y + root.coreArea.height - 0.01)

        x: -margin
        y: -margin
        width: root.width + 2 * margin
        height: root.height + 2 * margin
        visible: root.shown
        // The picture is read where the scene graph packed it (qt_SubRect_source), not copied out.
        supportsAtlasTextures: true
        mesh: GridMesh {
            resolution.width: 4
            resolution.height: 1
        }
        vertexShader: "qrc:/zerlith/shaders/card_artwork.vert.qsb"
        fragmentShader: "qrc:/zerlith/shaders/card_artwork.frag.qsb"
    }

    // The core, over the rest: most of the card's pixels, in the scene graph's opaque pass when the
    // picture has no transparency, so that the backdrop under it is not drawn.
    ShaderEffect {
        property variant source: picture
        property color glowColor: root.glowColor
        property size boxSize: Qt.size(root.width, root.height)
        property size pictureSize: root.pictureSize
        property point pictureOrigin: root.pictureOrigin
        property point offset: Qt.point(root.coreArea.x, root.coreArea.y)
        property real shade: Math.min(Math.max(root.shade, 0), 1)
        property color bandColor: root.bandColor
        property real band: Math.max(0, root.band)

        x: root.coreArea.x
        y: root.coreArea.y
        width: root.coreArea.width
        height: root.coreArea.height
        visible: root.shown && width > 0 && height > 0
        blending: !root.opaquePicture
        supportsAtlasTextures: true
        vertexShader: "qrc:/zerlith/shaders/card_artwork_core.vert.qsb"
        fragmentShader: "qrc:/zerlith/shaders/card_artwork_core.frag.qsb"
    }
}
