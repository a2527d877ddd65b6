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

    // 0 closed, 1 open.
    property real progress: 0

    implicitHeight: header.height + body.height
    radius: Theme.radiusLarge
    color: "#15151F"
    border.width: 1
    border.color: completed ? Theme.success : Qt.rgba(1, 1, 1, 0.1)
    clip: true

    NumberAnimation {
        id: expand
        target: section
        property: "progress"
        duration: 300
        easing.type: Easing.InOutQuad
    }
    onOpenChanged: {
        expand.to = open ? 1 : 0
        expand.restart()
    }
    Component.onCompleted: {
        if (open) {
            expand.to = 1
            expand.restart()
        }
    }

    Item {
        id: header
        width: parent.width
        height: 72

        MouseArea {
            objectName: "sectionHeader"
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: section.toggled()
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            spacing: 14

            Rectangle {
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                radius: 10
                color: section.completed ? Qt.rgba(0.3, 0.69, 0.31, 0.18) : Qt.rgba(0.13, 0.59, 0.95, 0.18)
                LineIcon {
                    anchors.centerIn: parent
                    width: 22
                    height: 22
                    name: section.completed ? "checkCircle" : section.icon
                    color: section.completed ? Theme.success : Theme.info
                }
            }
            Label {
                text: section.title
                color: Theme.textPrimary
                font.pixelSize: 18
                font.weight: Font.DemiBold
            }
            Label {
                objectName: "sectionSummary"
                Layout.fillWidth: true
                visible: section.completed && section.summary.length > 0
                text: section.summary
                color: Theme.success
                font.pixelSize: 13
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Item {
                Layout.fillWidth: true
                visible: !(section.completed && section.summary.length > 0)
            }
            LineIcon {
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
        height: loader.item ? (loader.item.implicitHeight + 24) * section.progress : 0
        clip: true

        Loader {
            id: loader
            active: section.open
            x: 20
            width: parent.width - 40
            sourceComponent: section.content
            onLoaded: item.width = Qt.binding(() => loader.width)
        }
    }
}
