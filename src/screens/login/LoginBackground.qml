import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Zerlith

// The login screen's background: the poster of the title on show over the whole area under a
// dark veil, at the opacity of the fade; the default dark gradient while there is no title.
Item {
    id: root
    objectName: "loginBackground"

    // The background's opacity, 0 to 1.
    property real fadeAnimation: 1
    property int currentIndex: 0
    // The titles: maps with title and posterUrl.
    property var movies: []

    readonly property bool hasMovies: movies !== undefined && movies !== null && movies.length > 0
    readonly property var movie: hasMovies ? movies[currentIndex % movies.length] : null
    // Shown while the poster loads and when it cannot be loaded: blue, red, green, purple,
    // orange, teal, pink, amber, each at 40 %.
    readonly property var placeholderColors: [Theme.info, Theme.error, Theme.success, Theme.audioLanguage,
                                              Theme.warning, Theme.teal, Theme.pink, Theme.amber]
    readonly property color placeholderColor: {
        const base = Qt.color(placeholderColors[currentIndex % placeholderColors.length])
        return Qt.rgba(base.r, base.g, base.b, 0.4)
    }

    LoggingCategory {
        id: log
        name: "zerlith.login_background"
        defaultLogLevel: LoggingCategory.Debug
    }

    DefaultBackground {
        objectName: "loginDefaultBackground"
        anchors.fill: parent
        visible: !root.hasMovies
    }

    Item {
        id: content
        objectName: "loginPosterLayer"
        anchors.fill: parent
        visible: root.hasMovies
        opacity: root.fadeAnimation

        Rectangle {
            objectName: "loginPosterPlaceholder"
            anchors.fill: parent
            visible: poster.status !== Image.Ready
            color: root.placeholderColor

            BusyIndicator {
                objectName: "loginPosterSpinner"
                anchors.centerIn: parent
                visible: poster.status === Image.Loading && poster.progress <= 0
                running: visible
            }

            // The share of the poster received so far.
            Shape {
                objectName: "loginPosterProgress"
                anchors.centerIn: parent
                width: 48
                height: 48
                visible: poster.status === Image.Loading && poster.progress > 0

                ShapePath {
                    strokeColor: "white"
                    strokeWidth: 4
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    PathAngleArc {
                        centerX: 24
                        centerY: 24
                        radiusX: 20
                        radiusY: 20
                        startAngle: -90
                        sweepAngle: 360 * poster.progress
                    }
                }
            }
        }

        Artwork {
            id: poster
            objectName: "loginPoster"
            anchors.fill: parent
            // Large steps, so that resizing the window seldom fetches the poster again; only the
            // poster on show is held.
            decodeStep: 256
            source: root.movie && width > 0 && height > 0 ? root.movie.posterUrl : ""
            cache: false
            visible: status === Image.Ready
            onStatusChanged: {
                if (status === Image.Error)
                    console.debug(log, "Could not load the poster", source)
            }
        }

        Rectangle {
            objectName: "loginBackgroundVeil"
            anchors.fill: parent
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, 0.9) }
                GradientStop { position: 0.4; color: Qt.rgba(0, 0, 0, 0.7) }
                GradientStop { position: 0.7; color: Qt.rgba(0, 0, 0, 0.8) }
                GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.95) }
            }
        }
    }
}
