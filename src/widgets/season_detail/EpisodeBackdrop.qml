import QtQuick
// Debian's package of this module lacks its private plugins.qmltypes, which qmllint looks for.
import Qt5Compat.GraphicalEffects as Effects // qmllint disable import
import Zerlith

// An episode's still, 160 x 90; without one, a blue-to-purple box with a play icon.
PosterImage {
    id: backdrop
    objectName: "episodeBackdrop"
    implicitWidth: 160
    implicitHeight: 90
    fallbackColor: "transparent"
    fallbackIcon: "playCircle"
    fallbackIconColor: Theme.textPrimary
    fallbackIconSize: 34

    Rectangle {
        id: shape
        anchors.fill: parent
        radius: backdrop.radius
        visible: false
    }
    Effects.LinearGradient {
        anchors.fill: parent
        z: -1
        visible: !backdrop.showsPicture
        source: shape
        start: Qt.point(0, 0)
        end: Qt.point(width, height)
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.info }
            GradientStop { position: 1; color: Theme.purple }
        }
    }
}
