import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

// The detail page's pinned bar: back, the title, share and the favourite heart.
Rectangle {
    id: bar
    required property TmdbMediaDetailScreenState detail
    property real scrolled: 0
    signal back()

    implicitHeight: 56
    // Transparent over the hero; opaque before the scrolled texts reach it.
    color: Qt.rgba(Theme.background.r, Theme.background.g, Theme.background.b, Math.min(1, scrolled / 150))

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 8
        ToolButton {
            objectName: "tmdbDetailBackButton"
            contentItem: Item { Icon { set: "add"; anchors.centerIn: parent; width: 22; height: 22; name: "back" } }
            onClicked: bar.back()
        }
        ElidedLabel {
            objectName: "tmdbDetailTitle"
            Layout.fillWidth: true
            text: bar.detail.appBarTitle
            color: Theme.textPrimary
            font.pixelSize: 20
            font.weight: Font.DemiBold
            maximumLineCount: 1
        }
        ToolButton {
            objectName: "shareButton"
            contentItem: Item { Icon { set: "add"; anchors.centerIn: parent; width: 20; height: 20; name: "share" } }
            onClicked: bar.detail.share()
        }
        ToolButton {
            objectName: "favoriteButton"
            contentItem: Item {
                Icon {
                    set: "add"
                    anchors.centerIn: parent
                    width: 22
                    height: 22
                    name: bar.detail.isFavorite ? "heart" : "heartOutline"
                    color: bar.detail.isFavorite ? Theme.error : Theme.textPrimary
                }
            }
            onClicked: bar.detail.toggleFavorite()
        }
    }
}
