import QtQuick
import Zerlith

// The whole page's backdrop: the shown title's background under a darkening gradient, fading with
// the carousel; the default background when there is no title or no image.
Item {
    id: root
    objectName: "heroBackground"

    // HomeScreenState.hero
    property var hero: ({})
    property real fade: 1

    DefaultBackground {
        anchors.fill: parent
    }

    Item {
        anchors.fill: parent
        visible: root.hero.hasMedia === true && image.status === Image.Ready
        opacity: root.fade

        Artwork {
            id: image
            objectName: "heroBackgroundImage"
            anchors.fill: parent
            address: root.hero.hasMedia === true ? (root.hero.background || "") : ""
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0.0; color: Theme.badgeDim }
                GradientStop { position: 0.3; color: Theme.barShadeTop }
                GradientStop { position: 0.7; color: Theme.tinted(Theme.shadow, 0.95) }
                GradientStop { position: 1.0; color: Theme.shadow }
            }
        }
    }
}
