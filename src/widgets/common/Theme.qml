pragma Singleton
import QtQuick

// The colours and sizes every screen shares. Screens use these names instead of repeating values.
QtObject {
    // Surfaces
    readonly property color background: "#0A0A0A"
    readonly property color backgroundLight: "#1A1A1A"
    readonly property color surface: "#121212"
    readonly property color card: "#2C2C2C"
    readonly property color divider: "#666666"

    // Accents
    readonly property color accent: "#667EEA"
    readonly property color accentDeep: "#764BA2"

    // Text
    readonly property color textPrimary: "white"
    readonly property color textSecondary: Qt.rgba(1, 1, 1, 0.7)
    readonly property color textMuted: Qt.rgba(1, 1, 1, 0.5)

    // Feedback: snack bars and status marks
    readonly property color success: "#4CAF50"
    readonly property color error: "#F44336"
    readonly property color errorSoft: "#EF5350"
    readonly property color warning: "#FF9800"
    readonly property color info: "#2196F3"
    readonly property color audioLanguage: "#9C27B0"
    readonly property color copiedLink: "#333333"
    readonly property color openFailed: "#663333"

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
