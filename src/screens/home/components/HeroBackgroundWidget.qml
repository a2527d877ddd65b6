import QtQuick
import Zerlith

// The whole page's backdrop: the shown title's background under a darkening gradient, fading with
// the carousel, over the default background (as DefaultBackground draws it). All three are drawn in
// one opaque pass, each pixel of the window once: with the software renderer a layer the size of
// the window costs about as much as a screen of cards.
Item {
    id: root
    objectName: "heroBackground"

    // HomeScreenState.hero
    property var hero: ({})
    property real fade: 1

    Artwork {
        id: image
        objectName: "heroBackgroundImage"
        anchors.fill: parent
        visible: false
        address: root.hero.hasMedia === true ? (root.hero.background || "") : ""
    }

    ShaderEffect {
        readonly property bool pictureShown: root.hero.hasMedia === true && image.status === Image.Ready
        readonly property real cover: Math.max(root.width / Math.max(1, image.implicitWidth),
            root.height / Math.max(1, image.implicitHeight))

        property variant source: image
        property size boxSize: Qt.size(root.width, root.height)
        property size pictureSize: Qt.size(image.implicitWidth * cover, image.implicitHeight * cover)
        property point pictureOrigin: Qt.point((root.width - pictureSize.width) / 2,
            (root.height - pictureSize.height) / 2)
        // The picture and its darkening, as the carousel fades them; none without a picture.
        property real fade: pictureShown ? Math.min(Math.max(root.fade, 0), 1) : 0

        anchors.fill: parent
        // Every pixel is written whole: nothing under it needs drawing, nor blending with it.
        blending: false
        supportsAtlasTextures: true
        vertexShader: "qrc:/zerlith/shaders/hero_backdrop.vert.qsb"
        fragmentShader: "qrc:/zerlith/shaders/hero_backdrop.frag.qsb"
    }
}
