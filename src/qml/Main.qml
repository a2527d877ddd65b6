import QtQuick
import Zerlith

// The window. Its first frame is the intro on the window's white, made of Qt Quick's own types
// only; the shell (Qt Quick Controls, the Material style, the navigation and the root view) is
// loaded in the background once that frame is on the screen, and takes over when the intro ends.
Window {
    id: window
    objectName: "mainWindow"
    title: "Zerlith"
    width: 1280
    height: 800
    minimumWidth: 360
    minimumHeight: 560
    visible: true
    // White under the intro, which draws no page of its own, then the theme's background.
    color: introShown ? "white" : Theme.background

    // The intro has ended: its fade is over or it was tapped.
    property bool introEnded: false
    // It stays on show until the shell is ready to take over.
    readonly property bool introShown: !introEnded || shellLoader.status !== Loader.Ready

    Loader {
        id: shellLoader
        objectName: "shellLoader"
        anchors.fill: parent
        active: false
        asynchronous: true
        source: Qt.resolvedUrl("Shell.qml")
        // A shell that cannot be made (its errors are in the log) ends the program, as a window
        // that cannot be loaded does, rather than leave the intro on show.
        onStatusChanged: {
            if (status === Loader.Error)
                Qt.exit(1)
        }
    }
    Binding {
        target: shellLoader.item
        property: "introShown"
        value: window.introShown
        when: shellLoader.status === Loader.Ready
    }
    // Frames are swapped on the render thread; the handler runs on this one, once.
    Connections {
        target: window
        enabled: !shellLoader.active
        function onFrameSwapped() { shellLoader.active = true }
    }

    Loader {
        id: intro
        anchors.fill: parent
        active: window.introShown
        sourceComponent: IntroScreen {}
    }
    Connections {
        target: intro.item as IntroScreen
        function onCompleted() { window.introEnded = true }
    }
}
