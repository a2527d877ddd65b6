pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

// The upper block of the movie page: title or logo, short facts, the overview, the primary
// action and the technical details. The parts take the block's width; the texts wrap in it.
Column {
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
        width: Math.min(root.width, 400)
        height: 100
        source: root.screenState.logoUrl
        fillMode: Image.PreserveAspectFit
        horizontalAlignment: Image.AlignLeft
        visible: root.screenState.logoUrl.length > 0 && status !== Image.Error
    }
    ElidedLabel {
        objectName: "mediaDetailTitle"
        width: root.width
        visible: !logo.visible
        text: root.screenState.title
        color: Theme.textPrimary
        font.pixelSize: root.width < 500 ? 30 : 38
        font.weight: Font.Black
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }

    Flow {
        objectName: "mediaDetailChips"
        width: root.width
        spacing: 8
        Repeater {
            model: root.screenState.chips
            Rectangle {
                required property string modelData
                width: Math.min(chipText.implicitWidth + 24, root.width)
                height: 30
                radius: 15
                color: Theme.chip
                ElidedLabel {
                    id: chipText
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 24)
                    text: parent.modelData
                    color: Theme.textPrimary
                    font.pixelSize: 14
                }
            }
        }
        Rectangle {
            objectName: "mediaDetailStatusChip"
            readonly property color tone: Theme.statusColor(root.screenState.status)
            width: statusText.implicitWidth + 24
            height: 30
            radius: 15
            color: Theme.tinted(tone, 0.2)
            border.color: tone
            Label {
                id: statusText
                objectName: "mediaDetailStatusText"
                anchors.centerIn: parent
                text: root.screenState.statusText
                color: parent.tone
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
        }
    }

    Label {
        objectName: "mediaDetailOverview"
        width: root.width
        visible: text.length > 0
        text: root.screenState.overview
        color: Theme.textPrimary
        font.pixelSize: 16
        lineHeight: 1.5
        wrapMode: Text.WordWrap
    }

    RowLayout {
        width: root.width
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
                    Icon {
                        set: "detail"
                        Layout.preferredWidth: 22
                        Layout.preferredHeight: 22
                        name: primary.plays ? "play" : "download"
                        color: primary.plays ? Theme.textOnLight : Theme.textPrimary
                    }
                    ElidedLabel {
                        objectName: "mediaDetailPrimaryText"
                        Layout.maximumWidth: primary.width - 22 - 10 - 24
                        text: root.screenState.actionText
                        color: primary.plays ? Theme.textOnLight : Theme.textPrimary
                        font.pixelSize: 16
                        font.weight: Font.Bold
                    }
                    Item { Layout.fillWidth: true }
                }
                background: Rectangle {
                    radius: 10
                    color: primary.plays ? (primary.down ? Theme.lightButtonPressed : Theme.lightButton)
                                         : (primary.down ? Theme.accentPressed : Theme.accent)
                }
                onClicked: plays ? root.playRequested() : root.processRequested()
            }

            Rectangle {
                objectName: "mediaDetailUnavailable"
                anchors.fill: parent
                visible: !primary.visible
                radius: 10
                color: Theme.disabledBox
                ElidedLabel {
                    objectName: "mediaDetailUnavailableText"
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 24)
                    text: root.screenState.actionText
                    color: Theme.textMuted
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                }
            }
        }

        RoundButton {
            id: infoButton
            objectName: "mediaDetailInfoButton"
            Layout.preferredWidth: 52
            Layout.preferredHeight: 52
            contentItem: Item {
                Icon { set: "detail"; anchors.centerIn: parent; width: 24; height: 24; name: "info" }
            }
            background: Rectangle {
                radius: width / 2
                color: infoButton.down ? Theme.chipPressed : Theme.chip
            }
            onClicked: root.detailsRequested()
        }
    }
}
