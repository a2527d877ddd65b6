import QtQuick

// Artwork with rounded corners, drawn without a layer: one shader (built with the program) draws
// the decoded picture at the size that fills the box, as Artwork does, and leaves out what falls
// outside the box's rounded corners, so that a grid of cards needs no offscreen pass per card. The
// shader reads the picture where the scene graph packed it, so a card's picture stays a part of the
// shared texture atlas rather than being copied into a texture of its own.
Item {
    id: root

    property alias source: picture.address
    readonly property alias status: picture.status
    property real radius: 0

    Artwork {
        id: picture
        anchors.fill: parent
        visible: false
    }

    ShaderEffect {
        // The decoded picture (the texture) scaled to cover the box, centred on it.
        readonly property real fill: Math.max(root.width / Math.max(1, picture.implicitWidth),
            root.height / Math.max(1, picture.implicitHeight))

        property variant source: picture
        property size boxSize: Qt.size(root.width, root.height)
        property point pictureOrigin: Qt.point(x, y)
        property real radius: Math.min(root.radius, root.width / 2, root.height / 2)

        x: (root.width - width) / 2
        y: (root.height - height) / 2
        width: picture.implicitWidth * fill
        height: picture.implicitHeight * fill
        visible: picture.status === Image.Ready && root.width > 0 && root.height > 0
        supportsAtlasTextures: true
        vertexShader: "qrc:/zerlith/shaders/rounded_artwork.vert.qsb"
        fragmentShader: "qrc:/zerlith/shaders/rounded_artwork.frag.qsb"
    }
}
