import QtQuick
import Zerlith

// The band at the foot of a card that holds its title: square at its top, rounded at the card's
// bottom corners. The card sets its height; what it declares inside lies on the band.
Item {
    id: band

    property real radius: 0
    property color color: Theme.tinted(Theme.shadow, 0.45)

    clip: true

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: band.height + band.radius
        radius: band.radius
        color: band.color
    }
}
