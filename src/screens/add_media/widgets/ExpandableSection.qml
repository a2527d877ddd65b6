import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

// One step of the add-media screen: a header that opens and closes it, and its content, which
// exists only while the section is open and grows into view over 300 ms.
Rectangle {
    id: section

    property string title
    property string icon
    property bool open: false
    property bool completed: false
    property string summary
    property Component content
    signal toggled()
    readonly property bool hovered: headerArea.containsMouse

    // 0 closed, 1 open.
    property real progress: 0

    implicitHeight: header.height + body.height
    radius: Theme.radiusLarge
    color: Theme.stepCard
    border.width: 1
    border.color: completed ? Theme.success : Theme.outline
    clip: true

    NumberAnimation {
        id: expand
        target: section
        property: "progress"
        duration: 300
        easing.type: Easing.InOutQuad
    }
    onOpenChanged: {
        holder.update()
        expand.to = open ? 1 : 0
        expand.restart()
    }
    Component.onCompleted: {
        holder.update()
        if (open) {
            expand.to = 1
            expand.restart()
        }
    }

    Item {
        id: header
        width: parent.width
        height: Math.max(72, headerRow.implicitHeight + 24)

        MouseArea {
            id: headerArea
            objectName: "sectionHeader"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: section.toggled()
        }

        // Narrow sections put the summary under the title.
        GridLayout {
            id: headerRow
            readonly property bool stacked: section.width < 520
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            columns: stacked ? 3 : 5
            columnSpacing: 14
            rowSpacing: 2

            Rectangle {
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                Layout.rowSpan: headerRow.stacked && summaryLabel.visible ? 2 : 1
                radius: 10
                color: section.completed ? Qt.rgba(0.3, 0.69, 0.31, 0.18) : Qt.rgba(0.13, 0.59, 0.95, 0.18)
                Icon {
                    set: "add"
                    anchors.centerIn: parent
                    width: 22
                    height: 22
                    name: section.completed ? "checkCircle" : section.icon
                    color: section.completed ? Theme.success : Theme.info
                }
            }
            Label {
                Layout.fillWidth: headerRow.stacked
                Layout.maximumWidth: headerRow.stacked ? -1 : implicitWidth
                text: section.title
                color: Theme.textPrimary
                font.pixelSize: 18
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            Icon {
                set: "add"
                visible: headerRow.stacked
                Layout.preferredWidth: 22
                Layout.preferredHeight: 22
                Layout.rowSpan: summaryLabel.visible ? 2 : 1
                name: "expand"
                color: Theme.textSecondary
                rotation: section.progress * 180
            }
            Label {
                id: summaryLabel
                objectName: "sectionSummary"
                Layout.fillWidth: true
                visible: section.completed && section.summary.length > 0
                text: section.summary
                color: Theme.success
                font.pixelSize: 13
                elide: Text.ElideRight
                maximumLineCount: 1
                ToolTip.visible: truncated && section.hovered
                ToolTip.text: section.summary
                ToolTip.delay: 500
            }
            Item {
                Layout.fillWidth: true
                visible: !headerRow.stacked && !summaryLabel.visible
            }
            Icon {
                set: "add"
                visible: !headerRow.stacked
                Layout.preferredWidth: 22
                Layout.preferredHeight: 22
                name: "expand"
                color: Theme.textSecondary
                rotation: section.progress * 180
            }
        }
    }

    Item {
        id: body
        anchors.top: header.bottom
        width: parent.width
        height: holder.item ? (holder.item.implicitHeight + 24) * section.progress : 0
        clip: true

        // The content is made by createObject, in the context its component was written in, and
        // not by a Loader: the screen binds the component to its file (pragma ComponentBehavior:
        // Bound) so that the content may use the screen's objects, and Qt 6.4's Loader refuses to
        // make such components. As a Loader's item, the content sits in a focus scope and, when it
        // goes, is hidden and unparented at once and deleted once the event loop turns.
        FocusScope {
            id: holder
            property Item item: null
            x: 20
            width: parent.width - 40
            height: item ? item.height : 0

            function update() {
                if (section.open === (item !== null))
                    return
                if (item) {
                    item.visible = false
                    item.parent = null
                    item.destroy()
                    item = null
                } else if (section.content) {
                    item = section.content.createObject(holder, { width: Qt.binding(() => holder.width) })
                }
            }
        }
    }
}
