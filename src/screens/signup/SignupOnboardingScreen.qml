import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Zerlith

// The wide sign-up wizard: six pages in a card over a looping trailer of its own.
Rectangle {
    id: root
    objectName: "signupOnboardingScreen"
    color: "black"

    // The wizard's back button and its completion page ask the sign-up screen to close.
    signal closeRequested()

    readonly property alias wizardState: onboarding

    SignupOnboardingState {
        id: onboarding
        onSnackBar: (message, colour, duration) => snack.show(message, colour, duration)
    }

    Item {
        id: scene
        anchors.fill: parent

        TrailerView {
            id: trailer
            objectName: "wizardTrailer"
            anchors.fill: parent
            asset: "trailer.mp4"
        }
        // Black until the trailer shows its first picture, and for good when it cannot play.
        Rectangle {
            anchors.fill: parent
            visible: !trailer.videoReady
            color: "black"
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, 0.6) }
                GradientStop { position: 0.5; color: Qt.rgba(0, 0, 0, 0.7) }
                GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.8) }
            }
        }
    }

    ToolButton {
        objectName: "wizardBackButton"
        x: 40
        y: 40
        z: 2
        text: "\u2190"
        font.pixelSize: 22
        ToolTip.visible: hovered
        ToolTip.text: "Retour à la connexion"
        onClicked: root.closeRequested()
    }

    Item {
        id: card
        objectName: "wizardCard"
        anchors.centerIn: parent
        width: root.width > 1200 ? 800 : root.width * 0.8
        height: root.height > 800 ? 600 : root.height * 0.8
        // A small card puts the name and the step above the pages and leaves out the list of
        // what the account brings.
        readonly property bool compact: width < 700

        // The scene behind the card, blurred and cut to its rounded shape.
        ShaderEffectSource {
            id: behind
            anchors.fill: parent
            sourceItem: scene
            sourceRect: Qt.rect(card.x, card.y, card.width, card.height)
            visible: false
        }
        FastBlur {
            id: blurred
            anchors.fill: parent
            source: behind
            radius: 32
            visible: false
        }
        Rectangle {
            id: cardShape
            anchors.fill: parent
            radius: 20
            visible: false
        }
        OpacityMask {
            anchors.fill: parent
            source: blurred
            maskSource: cardShape
        }
        DropShadow {
            anchors.fill: cardFace
            source: cardFace
            radius: 24
            samples: 33
            verticalOffset: 8
            color: Qt.rgba(0, 0, 0, 0.6)
        }
        Rectangle {
            id: cardFace
            anchors.fill: parent
            radius: 20
            color: Qt.rgba(0, 0, 0, 0.8)
            border.color: Qt.rgba(1, 1, 1, 0.08)
            border.width: 1
        }

        GridLayout {
            anchors.fill: parent
            columns: card.compact ? 1 : 3
            rowSpacing: 0
            columnSpacing: 0

            // Left panel: the name, the step and what the account brings.
            ColumnLayout {
                Layout.fillHeight: !card.compact
                Layout.fillWidth: card.compact
                Layout.preferredWidth: card.compact ? -1 : card.width * 2 / 5 - 64
                Layout.maximumWidth: card.compact ? card.width - 40 : card.width * 2 / 5 - 64
                Layout.margins: card.compact ? 20 : 32
                spacing: card.compact ? 10 : 16

                RowLayout {
                    spacing: 12
                    Image {
                        Layout.preferredWidth: 50
                        Layout.preferredHeight: 50
                        source: "qrc:/zerlith/assets/icon.png"
                        sourceSize.width: 100
                        sourceSize.height: 100
                        smooth: true
                    }
                    Label {
                        text: "Zerlith"
                        color: Theme.textPrimary
                        font.pixelSize: 28
                        font.bold: true
                    }
                }
                Label {
                    objectName: "wizardStep"
                    Layout.topMargin: card.compact ? 0 : 16
                    text: onboarding.stepText
                    color: Qt.rgba(1, 1, 1, 0.7)
                    font.pixelSize: 13
                }
                ProgressBar {
                    id: progress
                    objectName: "wizardProgress"
                    Layout.fillWidth: true
                    value: onboarding.progress
                    background: Rectangle {
                        implicitHeight: 4
                        radius: 2
                        color: Qt.rgba(1, 1, 1, 0.2)
                    }
                    contentItem: Item {
                        implicitHeight: 4
                        Rectangle {
                            width: progress.visualPosition * parent.width
                            height: parent.height
                            radius: 2
                            color: Theme.blueLight
                            Behavior on width { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }
                        }
                    }
                }
                Item {
                    visible: !card.compact
                    Layout.fillHeight: true
                }
                FeatureList {
                    visible: !card.compact
                    Layout.fillWidth: true
                }
            }

            Rectangle {
                Layout.fillHeight: !card.compact
                Layout.fillWidth: card.compact
                Layout.preferredWidth: 1
                Layout.preferredHeight: 1
                color: Qt.rgba(1, 1, 1, 0.08)
            }

            // The pages, side by side; only the buttons move between them.
            Item {
                id: pageView
                objectName: "wizardPageView"
                Layout.fillHeight: true
                Layout.fillWidth: true
                clip: true

                Row {
                    id: pages
                    objectName: "wizardPages"
                    x: -onboarding.currentPage * pageView.width
                    height: pageView.height
                    Behavior on x { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }

                    WelcomePage {
                        id: welcomePage
                        width: pageView.width
                        height: pageView.height
                        wizard: onboarding
                    }
                    NamePage {
                        id: namePage
                        width: pageView.width
                        height: pageView.height
                        wizard: onboarding
                    }
                    CredentialsPage {
                        id: credentialsPage
                        width: pageView.width
                        height: pageView.height
                        wizard: onboarding
                    }
                    DebridSelectionPage {
                        id: servicePage
                        width: pageView.width
                        height: pageView.height
                        wizard: onboarding
                    }
                    // The page is made from its file and handed the wizard as it is made: what a
                    // Loader makes may not use this file's objects (that takes pragma
                    // ComponentBehavior: Bound, whose components Qt 6.4's Loader refuses to make).
                    Loader {
                        id: configPage
                        readonly property url page: onboarding.showsAlldebridConfig ? "pages/AlldebridConfigPage.qml" : "pages/NoServicePage.qml"
                        width: pageView.width
                        height: pageView.height
                        onPageChanged: setSource(page, { wizard: onboarding })
                        Component.onCompleted: setSource(page, { wizard: onboarding })
                    }
                    CompletionPage {
                        id: completionPage
                        width: pageView.width
                        height: pageView.height
                        onFinished: root.closeRequested()
                    }
                }
            }
        }
    }

    SnackBar {
        id: snack
        // The messages leave the buttons of the page on show free.
        avoid: {
            const page = [welcomePage, namePage, credentialsPage, servicePage, configPage.item, completionPage][onboarding.currentPage]
            return page && page.buttonRow ? [page.buttonRow] : []
        }
    }
}
