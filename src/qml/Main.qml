import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zerlith

// The application shell: title, dark theme, interface language and the navigation stack whose
// root is the AppWrapper. Pages pushed above it (sign-up, settings) stay when the root switches.
ApplicationWindow {
    id: window
    objectName: "mainWindow"
    title: "Zerlith"
    width: 1280
    height: 800
    minimumWidth: 360
    minimumHeight: 560
    visible: true
    color: "#0A0A0A"

    Material.theme: Material.Dark
    Material.accent: "#667EEA"
    Material.primary: "#667EEA"

    MainAppState {
        id: shell
    }

    // Full-screen pages pushed above the root; each closes itself with a pop.
    function openSignup() {
        navigation.push(page("signup"))
    }
    function openSettings() {
        navigation.push(page("settings"))
    }
    // Plays a media record (a `Media` value) full screen; the player pops itself when closed.
    function openVideoPlayer(media) {
        return navigation.push(page("videoPlayer"), { media: media })
    }

    // The pages' files. They are compiled in the background once the first frame is shown
    // (preparePages), not before it; a page opened earlier is made from its file.
    readonly property var pageFiles: ({
        signup: Qt.resolvedUrl("../screens/signup/ResponsiveSignupScreen.qml"),
        settings: Qt.resolvedUrl("../screens/SettingsScreen.qml"),
        videoPlayer: Qt.resolvedUrl("../screens/video_player/VideoPlayerScreen.qml")
    })
    // What the root view shows after the intro (AppWrapper), compiled in the background as well.
    readonly property var rootViewFiles: [
        Qt.resolvedUrl("../screens/login/ResponsiveLoginScreen.qml"),
        Qt.resolvedUrl("../screens/home/HomeScreen.qml")
    ]
    property var preparedPages: ({})

    function page(name) {
        const prepared = preparedPages[name]
        return prepared && prepared.status === Component.Ready ? prepared : pageFiles[name]
    }
    function preparePages() {
        for (const name in pageFiles) {
            if (!preparedPages[name])
                preparedPages[name] = Qt.createComponent(pageFiles[name], Component.Asynchronous, window)
        }
        rootViewFiles.forEach((file, i) => {
            const name = "rootView" + i
            if (!preparedPages[name])
                preparedPages[name] = Qt.createComponent(file, Component.Asynchronous, window)
        })
    }

    StackView {
        id: navigation
        objectName: "navigation"
        anchors.fill: parent
        initialItem: AppWrapper {}
    }
}
