pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

// The result step: TMDb's results in its order, at most 400 high, scrolling inside.
ColumnLayout {
    id: root
    required property AddMediaScreenState form
    spacing: 12
    visible: form.hasResults

    Label {
        text: "2. Sélectionner le média"
        color: Theme.textSecondary
        font.pixelSize: 15
        font.weight: Font.DemiBold
    }

    ListView {
        id: list
        objectName: "searchResultsList"
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(contentHeight, 400)
        clip: true
        spacing: 8
        model: root.form.results
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        delegate: Rectangle {
            id: row
            required property var modelData
            required property int index
            readonly property bool chosen: index === root.form.selectedIndex
            objectName: "resultRow" + index
            width: ListView.view.width
            height: 110
            radius: Theme.radius
            color: chosen ? Qt.rgba(0.13, 0.59, 0.95, 0.15) : Theme.panel
            border.width: chosen ? 2 : 1
            border.color: chosen ? Theme.info : Theme.hairline

            MouseArea {
                id: rowArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: root.form.selectMedia(row.index)
            }
            // What the row cuts short of the title or the overview.
            ToolTip.visible: rowArea.containsMouse && (titleLabel.truncated || overviewLabel.truncated)
            ToolTip.text: row.modelData.overview.length > 0 ? row.modelData.title + "\n\n" + row.modelData.overview
                                                           : row.modelData.title
            ToolTip.delay: 500

            RowLayout {
                anchors.fill: parent
                anchors.margins: 10
                spacing: 14

                Rectangle {
                    Layout.preferredWidth: 60
                    Layout.preferredHeight: 90
                    radius: 6
                    color: Theme.thumbnail
                    clip: true
                    Image {
                        id: poster
                        objectName: "resultPoster" + row.index
                        anchors.fill: parent
                        source: row.modelData.posterUrl
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                        visible: status === Image.Ready
                    }
                    Icon {
                        set: "add"
                        anchors.centerIn: parent
                        width: 24
                        height: 24
                        visible: poster.status !== Image.Ready
                        name: "movie"
                        color: Theme.textMuted
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Label {
                        id: titleLabel
                        Layout.fillWidth: true
                        text: row.modelData.title
                        color: Theme.textPrimary
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                    RowLayout {
                        spacing: 8
                        Rectangle {
                            readonly property color tint: Theme.mediaTypeColor(row.modelData.typeKind)
                            Layout.preferredHeight: 22
                            Layout.preferredWidth: typeLabel.implicitWidth + 16
                            radius: 6
                            color: Qt.rgba(tint.r, tint.g, tint.b, 0.2)
                            Label {
                                id: typeLabel
                                anchors.centerIn: parent
                                text: row.modelData.typeLabel
                                color: parent.tint
                                font.pixelSize: 12
                                font.weight: Font.DemiBold
                            }
                        }
                        Label {
                            visible: row.modelData.year > 0
                            text: row.modelData.year
                            color: Theme.textSecondary
                            font.pixelSize: 13
                        }
                    }
                    Label {
                        id: overviewLabel
                        Layout.fillWidth: true
                        visible: row.modelData.overview.length > 0
                        text: row.modelData.overview
                        color: Theme.textMuted
                        font.pixelSize: 13
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                }

                Rectangle {
                    Layout.preferredWidth: 28
                    Layout.preferredHeight: 28
                    radius: 14
                    visible: row.chosen
                    color: Theme.info
                    Icon { set: "add"; anchors.centerIn: parent; width: 16; height: 16; name: "check" }
                }
            }
        }
    }
}
