pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

// The login screen: the form over the background of popular titles, in a narrow (below 600
// logical pixels) and a wide layout.
Rectangle {
    id: root
    objectName: "loginScreen"
    color: Theme.background

    ResponsiveLoginScreenState {
        id: screen
    }

    // The background of popular titles, under both layouts; it goes on when the layout changes.
    LoginBackground {
        id: background
        anchors.fill: parent
        fadeAnimation: screen.backgroundService.fadeAnimation
        currentIndex: screen.backgroundService.currentIndex
        movies: screen.backgroundService.popularMovies
    }

    ResponsiveLayout {
        id: layout
        objectName: "loginLayout"
        anchors.fill: parent
        mobile: mobileLayout
        desktop: desktopLayout
    }

    Component {
        id: desktopLayout
        RowLayout {
            id: desktop
            objectName: "desktopLoginLayout"
            spacing: 0

            // Each side scrolls on its own when the window is too low for it.
            Flickable {
                id: welcomeScroller
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: desktop.width * 2 / 3
                contentWidth: width
                contentHeight: Math.max(height, welcome.implicitHeight)
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: ScrollBar {}

                WelcomeSection {
                    id: welcome
                    width: welcomeScroller.width
                    height: welcomeScroller.contentHeight
                    movies: screen.backgroundService.popularMovies
                    currentIndex: screen.backgroundService.currentIndex
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: desktop.width / 3
                // The form keeps room for its fields and buttons on small windows.
                Layout.minimumWidth: 320
                color: Qt.rgba(0, 0, 0, 0.55)

                Flickable {
                    id: formScroller
                    anchors.fill: parent
                    contentWidth: width
                    contentHeight: Math.max(height, desktopForm.implicitHeight + 64)
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    ScrollBar.vertical: ScrollBar {}

                    LoginForm {
                        id: desktopForm
                        isMobile: false
                        x: (formScroller.width - width) / 2
                        y: (formScroller.contentHeight - implicitHeight) / 2
                        width: Math.min(formScroller.width - 48, 400)
                    }
                }
            }
        }
    }

    Component {
        id: mobileLayout
        Item {
            objectName: "mobileLoginLayout"

            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, 0.3) }
                    GradientStop { position: 0.5; color: Qt.rgba(0, 0, 0, 0.7) }
                    GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.9) }
                }
            }

            Flickable {
                id: scroller
                anchors.fill: parent
                contentWidth: width
                contentHeight: column.height
                boundsBehavior: Flickable.StopAtBounds

                // At least the window's height, split 2 : 3; where that leaves a part less than
                // it needs, the part gets what it needs and the page scrolls.
                Column {
                    id: column
                    width: scroller.width
                    height: Math.max(scroller.height, upper.implicitHeight + lower.implicitHeight)

                    Item {
                        id: upper
                        width: parent.width
                        height: Math.min(Math.max(column.height * 2 / 5, implicitHeight),
                                         column.height - lower.implicitHeight)
                        implicitHeight: badgeColumn.implicitHeight + 24

                        Column {
                            id: badgeColumn
                            anchors.horizontalCenter: parent.horizontalCenter
                            anchors.bottom: parent.bottom
                            anchors.bottomMargin: 16
                            spacing: 12

                            Rectangle {
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: 80
                                height: 80
                                radius: 40
                                gradient: Gradient {
                                    orientation: Gradient.Horizontal
                                    GradientStop { position: 0.0; color: Theme.accent }
                                    GradientStop { position: 1.0; color: Theme.accentDeep }
                                }
                                Text {
                                    anchors.centerIn: parent
                                    anchors.horizontalCenterOffset: 3
                                    text: "\u25B6"
                                    color: "white"
                                    font.pixelSize: 34
                                }
                            }

                            Label {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: "Welcome to Zerlith"
                                color: "white"
                                font.pixelSize: 26
                                font.weight: Font.Bold
                                horizontalAlignment: Text.AlignHCenter
                            }

                            Label {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: "Your personal streaming companion"
                                color: Qt.rgba(1, 1, 1, 0.7)
                                font.pixelSize: 15
                                horizontalAlignment: Text.AlignHCenter
                            }
                        }
                    }

                    Item {
                        id: lower
                        objectName: "mobileCardArea"
                        width: parent.width
                        height: column.height - upper.height
                        implicitHeight: card.implicitHeight + 32

                        Rectangle {
                            id: card
                            objectName: "mobileLoginCard"
                            anchors.top: parent.top
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: Math.min(parent.width - 32, 480)
                            implicitHeight: mobileForm.implicitHeight + 48
                            height: implicitHeight
                            radius: 24
                            color: Qt.rgba(0, 0, 0, 0.4)
                            border.color: Qt.rgba(1, 1, 1, 0.1)
                            border.width: 1

                            LoginForm {
                                id: mobileForm
                                isMobile: true
                                anchors.fill: parent
                                anchors.margins: 24
                            }
                        }
                    }
                }
            }
        }
    }
}
