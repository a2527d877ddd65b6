import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

// One card of the suggestions strip: a poster (or the film icon), the rating or "Owned" badge,
// the title and a line with the year and the rating.
AbstractButton {
    id: card
    required property int index
    required property string title
    required property string posterUrl
    required property string year
    required property string ratingText
    required property bool showsBadge
    required property bool showsRating
    required property bool owned

    width: 150
    height: 300

    // Declared beside the deferred contentItem: an id inside it would undo the deferral.
    contentItem: face

    ColumnLayout {
        id: face
        spacing: 8

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 200
            radius: 10
            color: Theme.faintBorder
            clip: true

            Icon {
                set: "detail"
                anchors.centerIn: parent
                width: 56
                height: 56
                name: "film"
                color: Theme.tinted(Theme.textPrimary, 0.3)
                visible: poster.status !== Image.Ready
            }
            Image {
                id: poster
                anchors.fill: parent
                source: card.posterUrl
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                visible: status === Image.Ready
            }
            Rectangle {
                visible: card.showsBadge && !card.owned
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.margins: 8
                width: badgeRow.implicitWidth + 12
                height: 22
                radius: 6
                color: Theme.rating
                RowLayout {
                    id: badgeRow
                    anchors.centerIn: parent
                    spacing: 3
                    Icon { set: "detail"; Layout.preferredWidth: 12; Layout.preferredHeight: 12; name: "star"; color: Theme.shadow }
                    Label { text: card.ratingText; color: Theme.shadow; font.pixelSize: 12; font.weight: Font.Bold }
                }
            }
            Rectangle {
                visible: card.owned
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 8
                width: ownedRow.implicitWidth + 12
                height: 22
                radius: 6
                color: Theme.success
                RowLayout {
                    id: ownedRow
                    anchors.centerIn: parent
                    spacing: 3
                    Icon { set: "detail"; Layout.preferredWidth: 12; Layout.preferredHeight: 12; name: "check" }
                    Label { text: "Owned"; color: Theme.textPrimary; font.pixelSize: 12; font.weight: Font.Bold }
                }
            }
        }

        Label {
            Layout.fillWidth: true
            text: card.title
            color: Theme.textPrimary
            font.pixelSize: 14
            font.weight: Font.DemiBold
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        RowLayout {
            spacing: 6
            Label {
                visible: card.year.length > 0
                text: card.year
                color: Theme.textFaint
                font.pixelSize: 12
            }
            Icon {
                set: "detail"
                visible: card.showsRating
                Layout.preferredWidth: 12
                Layout.preferredHeight: 12
                name: "star"
                color: Theme.rating
            }
            Label {
                visible: card.showsRating
                text: card.ratingText
                color: Theme.textFaint
                font.pixelSize: 12
            }
        }
        Item { Layout.fillHeight: true }
    }
}
