import QtQuick
import Zerlith

// The record's backdrop under a darkening gradient; the default backdrop without one.
Item {
    id: root
    objectName: "mediaDetailBackground"
    property string url

    readonly property bool showsImage: url.length > 0 && backdrop.status !== Image.Error

    DefaultBackground {
        anchors.fill: parent
        visible: !root.showsImage || backdrop.status !== Image.Ready
    }

    Image {
        id: backdrop
        objectName: "mediaDetailBackdrop"
        anchors.fill: parent
        source: root.url
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        visible: root.showsImage
    }

    Rectangle {
        anchors.fill: parent
        visible: root.showsImage
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.modalDim }
            GradientStop { position: 0.3; color: Theme.badgeDim }
            GradientStop { position: 0.7; color: Theme.tinted(Theme.shadow, 0.9) }
            GradientStop { position: 1.0; color: Theme.shadow }
        }
    }
}
