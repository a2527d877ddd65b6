import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

// The 400-high banner: the backdrop (or the poster), a darkening gradient, title, year and the
// result's overview.
Item {
    id: hero
    required property TmdbMediaDetailScreenState detail
    implicitHeight: 400
    clip: true

    Image {
        objectName: "heroImage"
        anchors.fill: parent
        source: hero.detail.heroImageUrl
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        visible: status === Image.Ready
    }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.7) }
        }
    }
    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        spacing: 8
        Label {
            objectName: "heroTitle"
            Layout.fillWidth: true
            text: hero.detail.heroTitle
            color: Theme.textPrimary
            font.pixelSize: hero.width < 600 ? 28 : 36
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }
        Label {
            visible: text.length > 0
            text: hero.detail.heroYear
            color: Theme.textSecondary
            font.pixelSize: 16
        }
        ElidedLabel {
            Layout.fillWidth: true
            Layout.maximumWidth: 900
            visible: text.length > 0
            text: hero.detail.heroOverview
            color: Qt.rgba(1, 1, 1, 0.85)
            font.pixelSize: 15
            wrapMode: Text.Wrap
            maximumLineCount: 3
        }
    }
}
