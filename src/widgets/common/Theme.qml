pragma Singleton
import QtQuick

// The colours and sizes every screen shares. Screens use these names instead of repeating values.
QtObject {
    // Surfaces
    readonly property color background: "#0A0A0A"
    readonly property color backgroundLight: "#1A1A1A"
    readonly property color surface: "#121212"
    readonly property color card: "#2C2C2C"
    readonly property color cardHovered: "#333333"
    readonly property color menu: "#1E1E1E"
    readonly property color menuBorder: Qt.rgba(1, 1, 1, 0.15)
    readonly property color divider: "#666666"
    // Faint light fills on the dark pages: chips, round buttons, a disabled action's box
    readonly property color chip: Qt.rgba(1, 1, 1, 0.12)
    readonly property color chipPressed: Qt.rgba(1, 1, 1, 0.25)
    readonly property color disabledBox: Qt.rgba(1, 1, 1, 0.1)
    readonly property color faintPanel: Qt.rgba(1, 1, 1, 0.05)
    readonly property color faintBorder: Qt.rgba(1, 1, 1, 0.08)
    readonly property color headerBar: "#11111A"
    readonly property color headerBarDark: "#101018"
    readonly property color sectionCard: "#161622"
    readonly property color stepCard: "#15151F"
    readonly property color panel: "#1C1C26"
    readonly property color inputFill: "#1E1E2A"
    readonly property color formBox: "#1E1E24"
    readonly property color formField: "#26262E"
    readonly property color dialog: "#1E1E1E"
    readonly property color thumbnail: "#2A2A35"
    readonly property color seasonFallback: "#2B2B33"
    readonly property color numberBadge: "#2E2E3A"
    readonly property color disabledFill: "#33333D"

    // Accents. The Material style's accent and primary colours are this accent too, as
    // qml/qtquickcontrols2.conf gives them.
    readonly property color accent: "#667EEA"
    readonly property color accentDeep: "#764BA2"
    readonly property color accentPressed: "#5566CC"
    readonly property color accentLight: "#7E8CF0"
    readonly property color accentPale: "#8FA2FF"
    readonly property color purpleLight: "#AB47BC"
    readonly property color orangeLight: "#FFA726"
    readonly property color maintenance: "#FB8C00"
    readonly property color cyan: "#26C6DA"
    readonly property color blueLight: "#42A5F5"
    readonly property color blueLighter: "#64B5F6"
    readonly property color bluePale: "#90CAF9"
    readonly property color teal: "#009688"
    readonly property color pink: "#E91E63"
    readonly property color amber: "#FFC107"

    // Text
    readonly property color textPrimary: "white"
    readonly property color textBright: Qt.rgba(1, 1, 1, 0.9)
    readonly property color textSecondary: Qt.rgba(1, 1, 1, 0.7)
    readonly property color textFaint: Qt.rgba(1, 1, 1, 0.6)
    readonly property color textMuted: Qt.rgba(1, 1, 1, 0.5)
    readonly property color textGrey: "#9E9E9E"
    readonly property color rating: "#FFC107"
    readonly property color progressTrack: "#E0E0E0"

    // Drawn stand-ins for missing posters: light on the headers, dark on the season cards
    readonly property color posterFallback: "#E0E0E0"
    readonly property color posterFallbackDark: "#424242"
    readonly property color posterFallbackDarkIcon: "#BDBDBD"
    readonly property color cardFootShade: Qt.rgba(0, 0, 0, 0.85)
    readonly property color textStrong: Qt.rgba(1, 1, 1, 0.8)

    // Lines and fills of white over the dark surfaces
    readonly property color hairline: Qt.rgba(1, 1, 1, 0.06)
    readonly property color outline: Qt.rgba(1, 1, 1, 0.1)
    readonly property color outlineStrong: Qt.rgba(1, 1, 1, 0.3)
    readonly property color fieldFill: Qt.rgba(1, 1, 1, 25 / 255)
    readonly property color surfaceTint: Qt.rgba(1, 1, 1, 0.04)

    // Drawn stand-ins while pictures load or where there are none
    readonly property color placeholder: "#2A2A2A"
    readonly property color placeholderDark: "#222222"
    readonly property color placeholderLight: "#3A3A3A"
    readonly property color placeholderIcon: "#757575"

    // The red play buttons of the episode page
    readonly property color playRed: "#E50914"
    readonly property color playRedPressed: "#B71C1C"

    // A failed part of a page: its box and border
    readonly property color errorPanel: Qt.rgba(0.96, 0.26, 0.21, 0.12)
    readonly property color errorBorder: Qt.rgba(0.96, 0.26, 0.21, 0.4)

    // Feedback: snack bars and status marks
    readonly property color success: "#4CAF50"
    readonly property color successLight: "#66BB6A"
    readonly property color successDeep: "#43A047"
    readonly property color error: "#F44336"
    readonly property color errorSoft: "#EF5350"
    readonly property color warning: "#FF9800"
    readonly property color info: "#2196F3"
    readonly property color audioLanguage: "#9C27B0"
    readonly property color purple: "#9C27B0"
    readonly property color copiedLink: "#333333"
    readonly property color snackBar: "#333333"
    readonly property color openFailed: "#663333"
    // The accent of the update banner and badge: a critical update's, another's
    readonly property color updateCritical: "#FF4444"
    readonly property color updateNormal: "#666666"

    // Shades laid over pictures: the home bar's gradient, and the shadow of titles on artwork
    readonly property color barShadeTop: Qt.rgba(0, 0, 0, 0.8)
    readonly property color barShadeUpper: Qt.rgba(0, 0, 0, 0.6)
    readonly property color barShadeLower: Qt.rgba(0, 0, 0, 0.3)
    readonly property color titleShadow: Qt.rgba(0, 0, 0, 0.6)
    readonly property color cardShadow: Qt.rgba(0, 0, 0, 0.5)
    readonly property color heroTitleShadow: Qt.rgba(0, 0, 0, 0.7)
    // The darkening under a bar laid over a backdrop, and behind a modal sheet
    readonly property color barDim: Qt.rgba(0, 0, 0, 0.55)
    readonly property color modalDim: Qt.rgba(0, 0, 0, 0.6)
    readonly property color badgeDim: Qt.rgba(0, 0, 0, 0.7)
    readonly property color playOverlay: Qt.rgba(0, 0, 0, 0.4)
    readonly property color shadow: "black"

    // The white "Play" buttons over artwork
    readonly property color lightButton: "white"
    readonly property color lightButtonHovered: "#E8E8E8"
    readonly property color lightButtonPressed: "#DDDDDD"
    readonly property color textOnLight: "black"

    // `colour` at the opacity `alpha` (0 to 1), for tints and translucent borders of a colour.
    function tinted(colour, alpha) {
        return Qt.rgba(colour.r, colour.g, colour.b, alpha)
    }

    // The colour of a record's status by its wire text ("processing", "ready", "error"); grey for
    // any other.
    function statusColor(status) {
        return status === "ready" ? success
             : status === "processing" ? warning
             : status === "error" ? error
             : textGrey
    }

    // The colour of a media type's tag by its kind ("movie", "anime", "serie"); grey for any other.
    function mediaTypeColor(kind) {
        return kind === "movie" ? info
             : kind === "anime" ? pink
             : kind === "serie" ? purple
             : placeholderIcon
    }

    // Sizes
    readonly property int radiusSmall: 8
    readonly property int radius: 12
    readonly property int radiusLarge: 16
    readonly property int spacingSmall: 8
    readonly property int spacing: 16
    readonly property int spacingLarge: 24

    readonly property int fontSmall: 14
    readonly property int fontBody: 16
    readonly property int fontTitle: 20
    readonly property int fontHeadline: 32

    readonly property int narrowWidth: 600
}
