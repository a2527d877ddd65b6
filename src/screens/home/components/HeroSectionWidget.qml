import QtQuick
import QtQuick.Controls
import Zerlith

// The first section in browse mode: the shown title's logo (or title), its overview and "Play".
Item {
    id: root
    objectName: "heroSection"

    property var hero: ({})
    property real fade: 1
    signal playRequested()

    height: 400

    Column {
        id: content
        visible: root.hero.hasMedia === true
        opacity: root.fade
        x: 24
        width: parent.width - 48
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 40
        spacing: 0

        Artwork {
            id: logo
            objectName: "heroLogo"
            readonly property bool usable: String(source).length > 0 && status !== Image.Error
            visible: usable
            width: Math.min(parent.width, 480)
            height: usable ? 120 : 0
            // Decoded for the full height also while it is folded away, so that an error does
            // not ask for it again.
            sourceSize.width: decodedLength(width)
            sourceSize.height: decodedLength(120)
            address: root.hero.logo || ""
            fillMode: Image.PreserveAspectFit
            horizontalAlignment: Image.AlignLeft
        }
        ElidedLabel {
            objectName: "heroTitle"
            visible: !logo.usable
            width: parent.width
            text: root.hero.title || ""
            color: Theme.textPrimary
            font.pixelSize: width < 500 ? 32 : 42
            font.weight: Font.Black
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            style: Text.Raised
            styleColor: Theme.heroTitleShadow
        }
        Item {
            width: 1
            height: overview.visible ? 12 : 0
        }
        ElidedLabel {
            id: overview
            objectName: "heroOverview"
            visible: text.length > 0
            width: Math.min(parent.width, 720)
            text: root.hero.overview || ""
            color: Theme.textBright
            font.pixelSize: 16
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
        }
        Item {
            width: 1
            height: 24
        }
        AbstractButton {
            id: play
            objectName: "heroPlayButton"
            focusPolicy: Qt.NoFocus
            height: 48
            implicitWidth: implicitContentWidth + 48
            onClicked: root.playRequested()
            background: Item {
                RoundedGlow {
                    x: 0
                    y: 3
                    width: parent.width
                    height: parent.height
                    glowRadius: 8
                    spread: 0.1
                    cornerRadius: 10 + glowRadius
                    color: Theme.cardShadow
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 10
                    color: play.hovered ? Theme.lightButtonHovered : Theme.lightButton
                }
            }
            contentItem: Item {
                // As wide as the icon and label it centres: the row's own width (the place of the
                // centred row follows this item's width, so its rectangle would feed back into it).
                // The row has no id: an id would make the style's deferred content immediate.
                implicitWidth: children[0].implicitWidth
                Row {
                    anchors.centerIn: parent
                    spacing: 8
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 22
                        height: 22
                        name: "play"
                        color: Theme.textOnLight
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Play"
                        color: Theme.textOnLight
                        font.pixelSize: 16
                        font.weight: Font.Bold
                    }
                }
            }
        }
    }
}
