import QtQuick
import QtQuick.Controls
import Zerlith

// The root view: the intro once per start, then the login screen, a loading page or the home
// screen, as the sign-in state says.
Item {
    id: root
    objectName: "appWrapper"

    // The intro has not ended yet; the window is white under it.
    readonly property bool introShown: wrapper.introShown

    AppWrapperState {
        id: wrapper
    }

    Loader {
        id: content
        objectName: "rootContent"
        anchors.fill: parent
        sourceComponent: {
            if (wrapper.introShown)
                return introPage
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

    Component {
        id: introPage
        IntroScreen {}
    }
    // The intro's end is taken from outside its component: what a Loader makes may not use this
    // file's objects (that takes pragma ComponentBehavior: Bound, and Qt 6.4's Loader refuses to
    // make the components of such a file).
    Connections {
        target: content.item as IntroScreen
        function onCompleted() { wrapper.onIntroComplete() }
    }

    // The login and home screens are made from their files, so that the intro's first frame does
    // not wait for their types; the shell compiles them in the background meanwhile.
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
