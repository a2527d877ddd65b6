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
    color: Qt.rgba(0.04, 0.04, 0.04, Math.min(0.9, scrolled / 300))

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 8
        ToolButton {
            objectName: "tmdbDetailBackButton"
            contentItem: Item { LineIcon { anchors.centerIn: parent; width: 22; height: 22; name: "back" } }
            onClicked: bar.back()
        }
        Label {
            objectName: "tmdbDetailTitle"
            Layout.fillWidth: true
            text: bar.detail.appBarTitle
            color: "white"
            font.pixelSize: 20
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        ToolButton {
            objectName: "shareButton"
            contentItem: Item { LineIcon { anchors.centerIn: parent; width: 20; height: 20; name: "share" } }
            onClicked: bar.detail.share()
        }
        ToolButton {
            objectName: "favoriteButton"
            contentItem: Item {
                LineIcon {
                    anchors.centerIn: parent
                    width: 22
                    height: 22
                    name: bar.detail.isFavorite ? "heart" : "heartOutline"
                    color: bar.detail.isFavorite ? Theme.error : "white"
                }
            }
            onClicked: bar.detail.toggleFavorite()
        }
    }
}
