import QtQuick
// Debian's package of this module lacks its private plugins.qmltypes, which qmllint looks for.
import Qt5Compat.GraphicalEffects // qmllint disable import
import Zerlith

// A network picture with rounded corners that covers its box. Without an address, or when the
// picture fails to load, the placeholder shows instead (`fallback` can be replaced).
Item {
    id: root
    property string source
    property real radius: Theme.radiusSmall
    property color fallbackColor: Theme.posterFallback
    property string fallbackIcon: "film"
    property color fallbackIconColor: Theme.textGrey
    property real fallbackIconSize: Math.min(width, height) * 0.3
    property string fallbackText
    readonly property bool showsPicture: source.length > 0 && picture.status !== Image.Error
    readonly property alias pictureStatus: picture.status

    Image {
        id: picture
        objectName: "posterPicture"
        anchors.fill: parent
        source: root.source
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        visible: false
    }
    Rectangle {
        id: mask
        anchors.fill: parent
        radius: root.radius
        visible: false
    }
    OpacityMask {
        anchors.fill: parent
        source: picture
        maskSource: mask
        visible: root.showsPicture && picture.status === Image.Ready
    }

    Rectangle {
        objectName: "posterFallback"
        anchors.fill: parent
        radius: root.radius
        color: root.fallbackColor
        visible: !root.showsPicture
        Column {
            anchors.centerIn: parent
            width: parent.width - 12
            spacing: 6
            Icon {
                set: "season"
                anchors.horizontalCenter: parent.horizontalCenter
                width: root.fallbackIconSize
                height: width
                name: root.fallbackIcon
                color: root.fallbackIconColor
            }
            ElidedLabel {
                width: parent.width
                visible: root.fallbackText.length > 0
                text: root.fallbackText
                color: Theme.textPrimary
                font.pixelSize: 14
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }
}
