import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

// The welcome panel of the wide login layout: the logo, the greeting, what the program offers
// and the title on show behind it.
Item {
    id: root
    objectName: "welcomeSection"

    property var movies: []
    property int currentIndex: 0

    readonly property bool hasMovies: movies !== undefined && movies !== null && movies.length > 0
    readonly property string featuredTitle: hasMovies ? movies[currentIndex % movies.length].title : ""

    // Narrow panels (the wide layout on a small window) keep less room at the sides and a smaller
    // greeting.
    readonly property bool compact: width < 560
    readonly property int sideMargin: compact ? 24 : 60

    implicitHeight: column.implicitHeight + 48

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: root.sideMargin
        anchors.rightMargin: root.sideMargin
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0

        Item {
            objectName: "welcomeLogo"
            Layout.preferredWidth: 80
            Layout.preferredHeight: 80
            Layout.bottomMargin: 32

            RoundedGlow {
                anchors.fill: parent
                anchors.topMargin: 6
                anchors.bottomMargin: -6
                glowRadius: 18
                cornerRadius: 18 + glowRadius
                color: Qt.rgba(0, 0, 0, 0.45)
            }
            RoundedArtwork {
                anchors.fill: parent
                radius: 18
                source: "qrc:/zerlith/assets/icon.png"
            }
        }

        Label {
            objectName: "welcomeTitle"
            Layout.fillWidth: true
            text: Texts.welcomeTitle
            color: Theme.textPrimary
            font.pixelSize: root.compact ? 30 : 45
            font.weight: Font.Bold
            lineHeight: 1.1
            wrapMode: Text.Wrap
        }

        Label {
            objectName: "welcomeSubtitle"
            Layout.fillWidth: true
            Layout.topMargin: 20
            text: Texts.welcomeSubtitle
            color: Theme.textStrong
            font.pixelSize: root.compact ? 15 : 18
            lineHeight: 1.3
            wrapMode: Text.Wrap
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.topMargin: 40
            spacing: 16

            FeatureRow {
                objectName: "featureStreaming"
                text: Texts.featureStreaming
                FilmIcon {}
            }
            FeatureRow {
                objectName: "featureWatchlist"
                text: Texts.featureWatchlist
                Text {
                    anchors.centerIn: parent
                    text: "\u2665"
                    color: "white"
                    font.pixelSize: 20
                }
            }
            FeatureRow {
                objectName: "featureLibrary"
                text: Texts.featureLibrary
                SearchIcon {}
            }
        }

        Label {
            objectName: "nowFeaturing"
            visible: root.hasMovies
            Layout.fillWidth: true
            Layout.topMargin: 40
            text: Texts.nowFeaturing(root.featuredTitle)
            color: Theme.textSecondary
            font.pixelSize: 14
            font.italic: true
            wrapMode: Text.Wrap
        }
    }

    // A small icon in a rounded translucent square, then its text. The row's child is the icon, centred in the square.
    component FeatureRow: Item {
        id: row
        property alias text: label.text
        default property alias icon: square.data
        Layout.fillWidth: true
        implicitHeight: Math.max(square.height, label.implicitHeight)

        Rectangle {
            id: square
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            radius: 10
            color: Theme.outline
            border.color: Qt.rgba(1, 1, 1, 0.12)
            border.width: 1
        }

        Label {
            id: label
            anchors.left: square.right
            anchors.leftMargin: 16
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            color: Theme.textPrimary
            font.pixelSize: 16
            wrapMode: Text.Wrap
        }
    }

    // A strip of film with its sprocket holes.
    component FilmIcon: Rectangle {
        anchors.centerIn: parent
        width: 20
        height: 16
        radius: 2
        color: "transparent"
        border.color: "white"
        border.width: 2

        Repeater {
            model: 6
            Rectangle {
                required property int index
                x: index < 3 ? 4 : parent.width - 6
                y: 3 + (index % 3) * 4
                width: 2
                height: 2
                color: "white"
            }
        }
        Rectangle {
            anchors.centerIn: parent
            width: 6
            height: 8
            color: "white"
        }
    }

    // A magnifying glass.
    component SearchIcon: Item {
        anchors.centerIn: parent
        width: 20
        height: 20

        Rectangle {
            x: 1
            y: 1
            width: 13
            height: 13
            radius: 6.5
            color: "transparent"
            border.color: "white"
            border.width: 2
        }
        Rectangle {
            x: 12
            y: 14
            width: 8
            height: 2.5
            radius: 1.25
            color: "white"
            rotation: 45
            transformOrigin: Item.Left
        }
    }
}
