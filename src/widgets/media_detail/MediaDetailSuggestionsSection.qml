pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zerlith

// "You might also like": TMDb suggestions, or titles of the user's own library, as a strip of
// cards. Empty (no room taken) for a record without TMDb and IMDb ids.
ColumnLayout {
    id: root
    objectName: "mediaDetailSuggestions"
    property var media

    visible: suggestions.shown
    spacing: 0

    MediaDetailSuggestionsState {
        id: suggestions
        media: root.media
    }

    // The headings, and the library toggle beside them, or under them in a narrow window.
    GridLayout {
        Layout.fillWidth: true
        columns: root.width < 520 ? 1 : 2
        columnSpacing: 12
        rowSpacing: 12
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            ElidedLabel {
                Layout.fillWidth: true
                text: "You might also like"
                color: Theme.textPrimary
                font.pixelSize: 22
                font.weight: Font.Bold
            }
            ElidedLabel {
                Layout.fillWidth: true
                text: "Scroll horizontally to see more →"
                color: Theme.textMuted
                font.pixelSize: 13
            }
        }
        AbstractButton {
            id: toggle
            objectName: "suggestionsLibraryToggle"
            readonly property color tint: suggestions.libraryMode ? Theme.success : Theme.textSecondary
            implicitWidth: toggleRow.implicitWidth + 24
            implicitHeight: 36
            onClicked: suggestions.toggleLibraryMode()
            background: Rectangle {
                radius: 8
                color: suggestions.libraryMode ? Theme.tinted(Theme.success, 0.15) : "transparent"
                border.color: toggle.tint
            }
            // Declared beside the deferred contentItem: an id inside it would undo the deferral.
            contentItem: toggleContent

            Item {
                id: toggleContent
                RowLayout {
                    id: toggleRow
                    anchors.centerIn: parent
                    spacing: 6
                    Icon {
                        set: "detail"
                        Layout.preferredWidth: 18
                        Layout.preferredHeight: 18
                        name: suggestions.libraryMode ? "boxChecked" : "box"
                        color: toggle.tint
                    }
                    Label {
                        text: "Dans ma librairie"
                        color: toggle.tint
                        font.pixelSize: 13
                    }
                }
            }
        }
    }

    Item { Layout.preferredHeight: 20 }

    Item {
        Layout.fillWidth: true
        Layout.preferredHeight: 300

        BusyIndicator {
            objectName: "suggestionsSpinner"
            anchors.centerIn: parent
            running: suggestions.loading
            visible: running
            Material.accent: Theme.textPrimary
        }

        Rectangle {
            objectName: "suggestionsEmpty"
            anchors.fill: parent
            visible: !suggestions.loading && strip.count === 0
            radius: Theme.radius
            color: Theme.faintPanel
            Label {
                objectName: "suggestionsEmptyText"
                anchors.centerIn: parent
                width: parent.width - 32
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: suggestions.emptyText
                color: Theme.textFaint
                font.pixelSize: 15
            }
        }

        ListView {
            id: strip
            objectName: "suggestionsStrip"
            anchors.fill: parent
            visible: !suggestions.loading && count > 0
            orientation: ListView.Horizontal
            spacing: 12
            leftMargin: 4
            rightMargin: 4
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: suggestions.suggestions
            delegate: SuggestionCard {
                id: suggestion
                onClicked: {
                    if (suggestion.owned)
                        Navigator.openMediaDetail(suggestions.mediaAt(suggestion.index))
                    else
                        Navigator.openTmdbDetail(suggestions.searchResultAt(suggestion.index))
                }
            }
        }
    }
}
