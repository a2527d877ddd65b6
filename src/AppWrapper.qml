import QtQuick
import QtQuick.Controls
import Zerlith

// The root view: once the window's intro has ended, the login screen, a loading page or the home
// screen, as the sign-in state says.
Item {
    id: root
    objectName: "appWrapper"

    // The window's intro is still on show: nothing of the sign-in is made before it has ended.
    property bool introShown: true
    onIntroShownChanged: {
        if (!introShown)
            wrapper.onIntroComplete()
    }

    AppWrapperState {
        id: wrapper
    }

    // What the root view shows after the intro: compiled in the background as soon as the root
    // view is made, under the intro, so that the intro hands over without a pause for the home
    // screen's types, which are most of what the program's pages use. Let go of once the home
    // screen is up (AppWrapperState).
    readonly property var rootViewFiles: [
        Qt.resolvedUrl("screens/login/ResponsiveLoginScreen.qml"),
        Qt.resolvedUrl("screens/home/HomeScreen.qml")
    ]
    property var preparedRootViews: []

    Component.onCompleted: {
        preparedRootViews = rootViewFiles.map(file => Qt.createComponent(file, Component.Asynchronous, root))
        if (!introShown)
            wrapper.onIntroComplete()
    }

    Loader {
        id: content
        objectName: "rootContent"
        anchors.fill: parent
        sourceComponent: {
            if (wrapper.introShown)
                return null
            switch (wrapper.view) {
            case AppWrapperState.Home:
                return homePage
            case AppWrapperState.Loading:
                return loadingPage
            default:
                return loginPage
            }
        }
    }

    // The login and home screens are made from their files, so that the root view does not wait
    // for their types; it compiles them in the background meanwhile.
    Component {
        id: loginPage
        DevSelectableWrapper {
            Loader {
                anchors.fill: parent
                source: Qt.resolvedUrl("screens/login/ResponsiveLoginScreen.qml")
            }
        }
    }

    Component {
        id: loadingPage
        DevSelectableWrapper {
            Rectangle {
                objectName: "loadingPage"
                anchors.fill: parent
                color: "#121212"
                BusyIndicator {
                    anchors.centerIn: parent
                    running: true
                }
            }
        }
    }

    Component {
        id: homePage
        DevSelectableWrapper {
            Loader {
                anchors.fill: parent
                source: Qt.resolvedUrl("screens/home/HomeScreen.qml")
            }
        }
    }
}
