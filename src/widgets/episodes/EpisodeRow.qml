pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Zerlith

// A titled horizontal row of recent episode rows. Loading: five placeholders; failed: a red box;
// an empty list: nothing at all, not even the title.
Item {
    id: row

    property string title
    // 0 loading, 1 ready, 2 failed (HomeScreenState.LoadState).
    property int loadState: 0
    property string errorText
    property var model
    property int count: 0

    readonly property bool empty: loadState === 1 && count === 0
    visible: !empty
    height: empty ? 0 : content.height

    Column {
        id: content
        width: parent.width
        spacing: 16

        Label {
            objectName: "episodeRowTitle"
            x: 24
            width: parent.width - 48
            text: row.title
            color: Theme.textPrimary
            font.pixelSize: 24
            font.weight: Font.Bold
        }

        Item {
            width: parent.width
            height: 200

            ListView {
                id: strip
                objectName: "episodeRowList"
                visible: row.loadState === 1
                anchors.fill: parent
                orientation: ListView.Horizontal
                spacing: 16
                leftMargin: 24
                rightMargin: 24
                clip: true
                model: row.loadState === 1 ? row.model : null
                boundsBehavior: Flickable.StopAtBounds
                delegate: RecentEpisodeCard {
                    required property var model
                    episode: model.episode
                    y: 10
                }
            }

            Row {
                visible: row.loadState === 0
                x: 24
                y: 10
                spacing: 16
                Repeater {
                    model: 5
                    Rectangle {
                        objectName: "episodePlaceholder"
                        width: 300
                        height: 180
                        radius: 12
                        color: Theme.placeholder
                        BusyIndicator {
                            anchors.centerIn: parent
                            width: 28
                            height: 28
                            running: row.loadState === 0
                        }
                    }
                }
            }

            Rectangle {
                visible: row.loadState === 2
                x: 24
                width: parent.width - 48
                height: 200
                radius: 12
                color: Theme.errorPanel
                border.color: Theme.errorBorder
                Column {
                    anchors.centerIn: parent
                    width: parent.width - 48
                    spacing: 8
                    Icon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 32
                        height: 32
                        name: "error"
                        color: Theme.errorSoft
                    }
                    Label {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: "Erreur lors du chargement"
                        color: Theme.textPrimary
                        font.pixelSize: 16
                    }
                    Label {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: row.errorText
                        color: Theme.textSecondary
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                    }
                }
            }
        }

        Item { width: 1; height: 16 }
    }
}
