pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Zerlith

// The add-media wizard: search TMDb, choose a result (and for a series a season and an episode),
// give a .torrent file or a magnet link, add.
Page {
    id: root
    objectName: "addMediaScreen"

    Material.theme: Material.Dark
    background: Rectangle { color: Theme.background }

    readonly property bool shown: StackView.view === null || StackView.status === StackView.Active

    function close() {
        if (root.StackView.view && root.StackView.status === StackView.Active)
            root.StackView.view.pop()
    }

    AddMediaScreenState {
        id: screenState
        objectName: "addMediaState"
        onSnackBar: (message, colour) => {
            if (root.shown)
                Navigator.showMessage(message, colour, 4000)
        }
        onCloseRequested: root.close()
        onSettingsNeeded: message => {
            keyDialog.message = message
            keyDialog.open()
        }
    }

    // The debrid service refused the key, or there is none: the cure is in the settings.
    AppDialog {
        id: keyDialog
        objectName: "debridKeyDialog"
        property string message
        Material.theme: Material.Dark
        implicitWidth: 460
        windowMargin: 24
        title: "Clé API de débridage"
        Label {
            objectName: "debridKeyDialogText"
            width: parent.width
            text: keyDialog.message
            wrapMode: Text.WordWrap
        }
        footer: DialogButtonBox {
            Button {
                objectName: "debridKeyDialogClose"
                text: "Fermer"
                flat: true
                DialogButtonBox.buttonRole: Dialog.RejectRole
            }
            Button {
                objectName: "debridKeyDialogSettings"
                text: "Paramètres"
                flat: true
                DialogButtonBox.buttonRole: Dialog.AcceptRole
            }
        }
        onAccepted: Navigator.openSettings()
    }

    FileDialog {
        id: torrentDialog
        objectName: "torrentFileDialog"
        title: "Sélectionner un fichier torrent"
        fileMode: FileDialog.OpenFile
        nameFilters: ["Fichiers torrent (*.torrent)"]
        onAccepted: screenState.torrentFilesChosen(selectedFiles)
    }
    FileDialog {
        id: diagnosticDialog
        objectName: "diagnosticFileDialog"
        title: "Test diagnostic"
        fileMode: FileDialog.OpenFile
        onAccepted: screenState.logDiagnosticPick(selectedFiles)
        onRejected: screenState.logDiagnosticPick([])
    }

    readonly property bool narrow: width < 600
    // What the window's messages leave free: the submit button, while the source step shows it.
    property Item submitControl: null
    readonly property var snackBarAvoid: submitControl ? [submitControl] : []

    component SubmittingPill: Rectangle {
        objectName: "submittingPill"
        Layout.preferredHeight: 36
        Layout.preferredWidth: pillRow.implicitWidth + 28
        radius: 18
        color: Qt.rgba(0.13, 0.59, 0.95, 0.2)
        border.color: Theme.info
        RowLayout {
            id: pillRow
            anchors.centerIn: parent
            spacing: 8
            BusyIndicator { Layout.preferredWidth: 18; Layout.preferredHeight: 18; running: parent.visible }
            Label { text: "Ajout en cours..."; color: Theme.textPrimary; font.pixelSize: 13 }
        }
    }

    header: Rectangle {
        implicitHeight: Math.max(100, headerRow.implicitHeight + 24)
        color: Theme.headerBarDark
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Qt.rgba(1, 1, 1, 0.06) }

        RowLayout {
            id: headerRow
            anchors.fill: parent
            anchors.leftMargin: root.narrow ? 8 : 24
            anchors.rightMargin: root.narrow ? 16 : 24
            spacing: root.narrow ? 8 : 16

            ToolButton {
                objectName: "addMediaBackButton"
                contentItem: Item { Icon { set: "add"; anchors.centerIn: parent; width: 22; height: 22; name: "back" } }
                onClicked: root.close()
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Label {
                    objectName: "addMediaTitle"
                    Layout.fillWidth: true
                    text: "AJOUTER UN MÉDIA"
                    color: Theme.textPrimary
                    font.pixelSize: root.narrow ? 20 : 24
                    font.weight: Font.Bold
                    font.letterSpacing: root.narrow ? 0.5 : 1.5
                    wrapMode: Text.Wrap
                }
                Label {
                    Layout.fillWidth: true
                    text: "Recherchez et ajoutez des films ou séries à votre bibliothèque"
                    color: Theme.textSecondary
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                }
                // Narrow windows show the pill under the title.
                SubmittingPill {
                    Layout.topMargin: 4
                    visible: screenState.isSubmitting && root.narrow
                }
            }
            SubmittingPill {
                visible: screenState.isSubmitting && !root.narrow
            }
        }
    }

    Flickable {
        id: scroller
        objectName: "addMediaContent"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 64
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            y: 32
            x: root.width > 1200 ? (root.width - width) / 2 : 32
            width: root.width > 1200 ? Math.min(1400, root.width) : root.width - 64
            spacing: 16

            ExpandableSection {
                objectName: "searchSection"
                Layout.fillWidth: true
                title: "Rechercher un média"
                icon: "search"
                open: screenState.openSections[AddMediaScreenState.SearchSection]
                completed: screenState.completedSections[AddMediaScreenState.SearchSection]
                summary: screenState.summaries[AddMediaScreenState.SearchSection]
                onToggled: screenState.toggleSection(AddMediaScreenState.SearchSection)
                content: Component { MediaSearchSection { form: screenState } }
            }
            ExpandableSection {
                objectName: "resultsSection"
                visible: screenState.resultsShown
                Layout.fillWidth: true
                title: "Sélectionner un média"
                icon: "movie"
                open: screenState.openSections[AddMediaScreenState.ResultsSection] && visible
                completed: screenState.completedSections[AddMediaScreenState.ResultsSection]
                summary: screenState.summaries[AddMediaScreenState.ResultsSection]
                onToggled: screenState.toggleSection(AddMediaScreenState.ResultsSection)
                content: Component { SearchResultsList { form: screenState } }
            }
            ExpandableSection {
                objectName: "seasonSection"
                visible: screenState.seasonShown
                Layout.fillWidth: true
                title: "Choisir une saison"
                icon: "television"
                open: screenState.openSections[AddMediaScreenState.SeasonSection] && visible
                completed: screenState.completedSections[AddMediaScreenState.SeasonSection]
                summary: screenState.summaries[AddMediaScreenState.SeasonSection]
                onToggled: screenState.toggleSection(AddMediaScreenState.SeasonSection)
                content: Component { SeasonSelector { form: screenState } }
            }
            ExpandableSection {
                objectName: "episodeSection"
                visible: screenState.episodeShown
                Layout.fillWidth: true
                title: "Choisir un épisode"
                icon: "playCircle"
                open: screenState.openSections[AddMediaScreenState.EpisodeSection] && visible
                completed: screenState.completedSections[AddMediaScreenState.EpisodeSection]
                summary: screenState.summaries[AddMediaScreenState.EpisodeSection]
                onToggled: screenState.toggleSection(AddMediaScreenState.EpisodeSection)
                content: Component { EpisodeSelector { form: screenState } }
            }
            ExpandableSection {
                objectName: "sourceSection"
                visible: screenState.sourceShown
                Layout.fillWidth: true
                title: "Ajouter le fichier source"
                icon: "download"
                open: screenState.openSections[AddMediaScreenState.SourceSection] && visible
                completed: screenState.completedSections[AddMediaScreenState.SourceSection]
                summary: screenState.summaries[AddMediaScreenState.SourceSection]
                onToggled: screenState.toggleSection(AddMediaScreenState.SourceSection)
                content: Component {
                    ColumnLayout {
                        spacing: 20
                        TorrentSection {
                            Layout.fillWidth: true
                            form: screenState
                            onPickRequested: torrentDialog.open()
                            onTestRequested: diagnosticDialog.open()
                        }
                        SubmitButton {
                            Layout.fillWidth: true
                            Component.onCompleted: root.submitControl = this
                            Component.onDestruction: if (root.submitControl === this) root.submitControl = null
                            isSubmitting: screenState.isSubmitting
                            isValid: screenState.isValid
                            onSubmit: screenState.submit()
                        }
                    }
                }
            }
        }
    }
}
