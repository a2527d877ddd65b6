import QtQuick

// A soft glow around a rounded box, or its shadow when the colour is dark: the colour at full
// strength over the box and the first `spread` of the glow, fading to nothing `glowRadius` past the
// box's edge. The box is this item; `cornerRadius` is that of the glow's outer edge, so the box's
// own corners are cornerRadius - glowRadius. One shader built with the program draws it.
Item {
    id: root

    property real glowRadius: 0
    property real spread: 0
    property color color: "white"
    property real cornerRadius: glowRadius

    ShaderEffect {
        property color color: root.color
        property size boxSize: Qt.size(root.width, root.height)
        property real glowRadius: Math.max(0, root.glowRadius)
        property real spread: Math.min(Math.max(root.spread, 0), 1)
        property real radius: Math.max(0, Math.min(root.cornerRadius - root.glowRadius, root.width / 2,
            root.height / 2))

        x: -glowRadius
        y: -glowRadius
        width: root.width + 2 * glowRadius
        height: root.height + 2 * glowRadius
        visible: root.width > 0 && root.height > 0 && root.color.a > 0
        vertexShader: "qrc:/zerlith/shaders/rounded_glow.vert.qsb"
        fragmentShader: "qrc:/zerlith/shaders/rounded_glow.frag.qsb"
    }
}
