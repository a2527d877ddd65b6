import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

// The upper block of the movie page: title or logo, short facts, the overview, the primary
// action and the technical details.
ColumnLayout {
    id: root
    objectName: "mediaDetailHero"
    required property MediaDetailScreenState screenState
    // The primary control's taps: play, or start the processing.
    signal playRequested()
    signal processRequested()
    // The information button: the technical details.
    signal detailsRequested()

    spacing: 20

    Image {
        id: logo
        objectName: "mediaDetailLogo"
        Layout.preferredWidth: Math.min(root.width, 400)
        Layout.preferredHeight: 100
        source: root.screenState.logoUrl
        fillMode: Image.PreserveAspectFit
        horizontalAlignment: Image.AlignLeft
        visible: root.screenState.logoUrl.length > 0 && status !== Image.Error
    }
    Label {
        objectName: "mediaDetailTitle"
        Layout.fillWidth: true
        visible: !logo.visible
        text: root.screenState.title
        color: "white"
        font.pixelSize: 38
        font.weight: Font.Black
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }

    Flow {
        objectName: "mediaDetailChips"
        Layout.fillWidth: true
        spacing: 8
        Repeater {
            model: root.screenState.chips
            Rectangle {
                required property string modelData
                width: chipText.implicitWidth + 24
                height: 30
                radius: 15
                color: Qt.rgba(1, 1, 1, 0.12)
                Label {
                    id: chipText
                    anchors.centerIn: parent
                    text: parent.modelData
                    color: "white"
                    font.pixelSize: 14
                }
            }
        }
        Rectangle {
            objectName: "mediaDetailStatusChip"
            width: statusText.implicitWidth + 24
            height: 30
            radius: 15
            color: Qt.rgba(root.screenState.statusColor.r, root.screenState.statusColor.g, root.screenState.statusColor.b, 0.2)
            border.color: root.screenState.statusColor
            Label {
                id: statusText
                objectName: "mediaDetailStatusText"
                anchors.centerIn: parent
                text: root.screenState.statusText
                color: root.screenState.statusColor
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
        }
    }

    Label {
        objectName: "mediaDetailOverview"
        Layout.fillWidth: true
        visible: text.length > 0
        text: root.screenState.overview
        color: "white"
        font.pixelSize: 16
        lineHeight: 1.5
        wrapMode: Text.WordWrap
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 12

        // The primary control: a button, or a disabled box saying why there is none.
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 52

            Button {
                id: primary
                objectName: "mediaDetailPrimaryButton"
                readonly property bool plays: root.screenState.action === MediaDetailScreenState.Play
                anchors.fill: parent
                visible: plays || root.screenState.action === MediaDetailScreenState.Process
                font.capitalization: Font.MixedCase
                contentItem: RowLayout {
                    spacing: 10
                    Item { Layout.fillWidth: true }
                    DetailIcon {
                        Layout.preferredWidth: 22
                        Layout.preferredHeight: 22
                        name: primary.plays ? "play" : "download"
                        color: primary.plays ? "black" : "white"
                    }
                    Label {
                        objectName: "mediaDetailPrimaryText"
                        text: root.screenState.actionText
                        color: primary.plays ? "black" : "white"
                        font.pixelSize: 16
                        font.weight: Font.Bold
                    }
                    Item { Layout.fillWidth: true }
                }
                background: Rectangle {
                    radius: 10
                    color: primary.plays ? (primary.down ? "#DDDDDD" : "white") : (primary.down ? "#5566CC" : Theme.accent)
                }
                onClicked: plays ? root.playRequested() : root.processRequested()
            }

            Rectangle {
                objectName: "mediaDetailUnavailable"
                anchors.fill: parent
                visible: !primary.visible
                radius: 10
                color: Qt.rgba(1, 1, 1, 0.1)
                Label {
                    objectName: "mediaDetailUnavailableText"
                    anchors.centerIn: parent
                    text: root.screenState.actionText
                    color: Qt.rgba(1, 1, 1, 0.5)
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                }
            }
        }

        RoundButton {
            objectName: "mediaDetailInfoButton"
            Layout.preferredWidth: 52
            Layout.preferredHeight: 52
            contentItem: Item {
                DetailIcon { anchors.centerIn: parent; width: 24; height: 24; name: "info" }
            }
            background: Rectangle {
                radius: width / 2
                color: parent.down ? Qt.rgba(1, 1, 1, 0.25) : Qt.rgba(1, 1, 1, 0.12)
            }
            onClicked: root.detailsRequested()
        }
    }
}
