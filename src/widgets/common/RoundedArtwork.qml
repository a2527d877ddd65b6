import QtQuick

// Artwork with rounded corners, drawn without a layer: one shader (built with the program) samples
// the decoded picture, crops it to fill the box as Artwork does and cuts the corners, so that a
// grid of cards needs no offscreen pass per card.
Item {
    id: root

    property alias source: picture.source
    readonly property alias status: picture.status
    property real radius: 0

    Artwork {
        id: picture
        anchors.fill: parent
        visible: false
    }

    ShaderEffect {
        // The decoded picture's size (the texture's), and the part of it that fills the box.
        readonly property real pictureWidth: Math.max(1, picture.implicitWidth)
        readonly property real pictureHeight: Math.max(1, picture.implicitHeight)
        readonly property real fill: Math.max(width / pictureWidth, height / pictureHeight)
        readonly property real shownWidth: Math.min(1, width / (pictureWidth * fill))
        readonly property real shownHeight: Math.min(1, height / (pictureHeight * fill))

        property variant source: picture
        property size itemSize: Qt.size(width, height)
        property real radius: Math.min(root.radius, width / 2, height / 2)
        property rect crop: Qt.rect((1 - shownWidth) / 2, (1 - shownHeight) / 2, shownWidth, shownHeight)

        anchors.fill: parent
        visible: picture.status === Image.Ready && width > 0 && height > 0
        vertexShader: "qrc:/zerlith/shaders/rounded_artwork.vert.qsb"
        fragmentShader: "qrc:/zerlith/shaders/rounded_artwork.frag.qsb"
    }
}
