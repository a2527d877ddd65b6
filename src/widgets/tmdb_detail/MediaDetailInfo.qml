pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

// The facts from the details: genre chips, rating and runtime, and the details' synopsis when it
// differs from the hero's overview.
ColumnLayout {
    id: info
    required property TmdbMediaDetailScreenState detail
    spacing: 14

    Flow {
        Layout.fillWidth: true
        spacing: 8
        visible: info.detail.genres.length > 0
        Repeater {
            model: info.detail.genres
            delegate: Rectangle {
                id: genre
                required property string modelData
                height: 30
                width: Math.min(chip.implicitWidth + 24, info.width)
                radius: 15
                color: Qt.rgba(0.4, 0.49, 0.92, 0.2)
                border.color: Qt.rgba(0.4, 0.49, 0.92, 0.5)
                ElidedLabel {
                    id: chip
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 24)
                    text: genre.modelData
                    color: Theme.textPrimary
                    font.pixelSize: 13
                }
            }
        }
    }

    RowLayout {
        spacing: 8
        visible: info.detail.ratingText.length > 0 || info.detail.runtimeText.length > 0
        Icon { set: "add"; visible: info.detail.ratingText.length > 0; Layout.preferredWidth: 18; Layout.preferredHeight: 18; name: "star"; color: Theme.rating }
        Label {
            objectName: "ratingText"
            visible: text.length > 0
            text: info.detail.ratingText
            color: Theme.textPrimary
            font.pixelSize: 15
        }
        Item { visible: info.detail.ratingText.length > 0 && info.detail.runtimeText.length > 0; Layout.preferredWidth: 12 }
        Icon { set: "add"; visible: info.detail.runtimeText.length > 0; Layout.preferredWidth: 18; Layout.preferredHeight: 18; name: "clock"; color: Theme.textSecondary }
        Label {
            objectName: "runtimeText"
            visible: text.length > 0
            text: info.detail.runtimeText
            color: Theme.textPrimary
            font.pixelSize: 15
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 6
        visible: info.detail.synopsis.length > 0
        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: "Synopsis"
            color: Theme.textPrimary
            font.pixelSize: 20
            font.weight: Font.DemiBold
        }
        Label {
            objectName: "synopsisText"
            Layout.fillWidth: true
            text: info.detail.synopsis
            color: Theme.textSecondary
            font.pixelSize: 15
            wrapMode: Text.WordWrap
            lineHeight: 1.3
        }
    }
}
