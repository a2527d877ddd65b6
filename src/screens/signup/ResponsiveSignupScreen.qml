pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

// The sign-up page: the wide wizard from 600 logical pixels on, the narrow flow of four pages
// below. The screen's own trailer plays behind the narrow flow; while the wizard (with its own
// trailer) is shown, it is paused, so one trailer plays at a time.
Rectangle {
    id: root
    objectName: "signupScreen"
    color: "black"

    function close() {
        if (root.StackView.view)
            root.StackView.view.pop()
    }

    ResponsiveSignupScreenState {
        id: signupFlow
        onSnackBar: (message, colour, duration) => snack.show(message, colour, duration)
    }

    TrailerView {
        id: trailer
        objectName: "signupTrailer"
        anchors.fill: parent
        asset: "trailer.mp4"
        paused: !layout.mobileShown
    }

    ResponsiveLayout {
        id: layout
        objectName: "signupLayout"
        anchors.fill: parent
        mobile: narrowFlow
        desktop: wideWizard
    }

    Component {
        id: wideWizard
        SignupOnboardingScreen {
            onCloseRequested: root.close()
        }
    }

    Component {
        id: narrowFlow
        Item {
            objectName: "mobileSignupLayout"
            // The account is created from the service page; its messages leave its buttons free.
            readonly property var snackBarAvoid: [serviceConfigPage.buttonRow]

            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, 0.7) }
                    GradientStop { position: 0.5; color: Qt.rgba(0, 0, 0, 0.8) }
                    GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.9) }
                }
            }

            Item {
                id: pageView
                objectName: "mobilePageView"
                anchors.fill: parent
                clip: true

                Row {
                    objectName: "mobilePages"
                    x: -signupFlow.currentPage * pageView.width
                    height: pageView.height
                    Behavior on x { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }

                    MobileWelcomePage {
                        width: pageView.width
                        height: pageView.height
                        flow: signupFlow
                    }
                    MobilePersonalInfoPage {
                        width: pageView.width
                        height: pageView.height
                        flow: signupFlow
                    }
                    MobileServiceConfigPage {
                        id: serviceConfigPage
                        width: pageView.width
                        height: pageView.height
                        flow: signupFlow
                    }
                    MobileSuccessPage {
                        width: pageView.width
                        height: pageView.height
                        onFinished: root.close()
                    }
                }
            }
        }
    }

    SnackBar {
        id: snack
        // The view on show lists the controls that its messages must leave free (`snackBarAvoid`);
        // the two views are of two types, so the one on show is looked at as a plain object.
        readonly property var view: layout.currentItem
        avoid: view && view.snackBarAvoid ? view.snackBarAvoid : []
    }
}
