import QtQuick
import QtQuick.Shapes

// The default dark background, for when there is nothing to show: a diagonal gradient from
// #0A0A0A through #1A1A1A to #0A0A0A, top left to bottom right.
Shape {
    id: root

    ShapePath {
        strokeWidth: -1
        strokeColor: "transparent"
        fillGradient: LinearGradient {
            x1: 0
            y1: 0
            x2: root.width
            y2: root.height
            GradientStop { position: 0.0; color: "#0A0A0A" }
            GradientStop { position: 0.5; color: "#1A1A1A" }
            GradientStop { position: 1.0; color: "#0A0A0A" }
        }
        startX: 0
        startY: 0
        PathLine { x: root.width; y: 0 }
        PathLine { x: root.width; y: root.height }
        PathLine { x: 0; y: root.height }
        PathLine { x: 0; y: 0 }
    }
}
