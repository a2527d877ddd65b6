import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
// The Debian package of Qt5Compat lacks the effects' private type file the tools look for.
import Qt5Compat.GraphicalEffects // qmllint disable import
import Zerlith

// The page of one library record. A series or anime record shows a short loading view and is
// handed over to the series screen; a movie shows its backdrop, facts, action, credits and
// suggestions.
Page {
    id: screen
    objectName: "mediaDetailScreen"
    required property var media

    Material.theme: Material.Dark
    background: Rectangle { color: Theme.background }

    MediaDetailScreenState {
        id: detailState
        objectName: "mediaDetailScreenState"
        media: screen.media
    }

    Connections {
        target: detailState.context
        function onConfirmationRequested(title, text, cancelText, acceptText) {
            confirmation.ask(title, text, cancelText, acceptText)
        }
        function onConfirmationWithdrawn() {
            confirmation.answered = true
            confirmation.close()
        }
        function onSnackBarRequested(text, tone, durationMs) {
            snack.show(text, tone === ProcessingScreenContext.Progress ? Theme.warning
                           : tone === ProcessingScreenContext.Success ? Theme.success : Theme.error, durationMs)
        }
    }

    // After the first frame: the hand-over of a series record, or the automatic prompt.
    property bool firstFrameSeen: false
    Connections {
        target: screen.Window.window
        enabled: !screen.firstFrameSeen
        function onFrameSwapped() {
            if (screen.firstFrameSeen)
                return
            screen.firstFrameSeen = true
            if (detailState.handsOver) {
                if (detailState.takeHandOver())
                    Navigator.showSeriesInstead(screen, detailState.media)
            } else {
                detailState.checkAndTriggerAutoProcess()
            }
        }
    }
    StackView.onRemoved: detailState.close()

    // Series and anime: only the loading view until the series screen takes over.
    ColumnLayout {
        objectName: "mediaDetailHandOver"
        anchors.centerIn: parent
        visible: detailState.handsOver
        spacing: 16
        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            running: parent.visible
            Material.accent: Theme.textPrimary
        }
        Label {
            objectName: "mediaDetailHandOverText"
            Layout.alignment: Qt.AlignHCenter
            text: detailState.loadingText
            color: Theme.textPrimary
            font.pixelSize: 16
        }
    }

    Item {
        id: movie
        anchors.fill: parent
        visible: !detailState.handsOver

        Item {
            anchors.fill: parent

            MediaDetailBackground {
                id: backdrop
                anchors.fill: parent
                url: detailState.backgroundUrl
            }

            Flickable {
                id: content
                objectName: "mediaDetailContent"
                anchors.fill: parent
                contentWidth: width
                contentHeight: column.height
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                Column {
                    id: column
                    width: content.width
                    // The blocks' width: the page less its margins, at most 900.
                    readonly property real blockWidth: Math.max(0, Math.min(width - 64, 900))

                    Item { width: 1; height: 80 + 24 }

                    MediaDetailHeroSection {
                        x: 32
                        width: column.blockWidth
                        screenState: detailState
                        onPlayRequested: Navigator.openVideoPlayer(detailState.shownMedia)
                        onProcessRequested: detailState.processTorrent()
                        onDetailsRequested: technicalSheet.open()
                    }

                    // A ready record whose link no longer plays gets a new one from its torrent.
                    Button {
                        objectName: "processAgainButton"
                        x: 32
                        visible: detailState.canProcessAgain
                        height: visible ? implicitHeight : 0
                        flat: true
                        text: "Traiter à nouveau"
                        onClicked: detailState.processTorrent()
                    }

                    Item { width: 1; height: 24 }

                    MediaDetailMetadataSection {
                        x: 32
                        width: column.blockWidth
                        height: implicitHeight
                        rows: detailState.details
                    }

                    Item { width: 1; height: 40 }

                    MediaDetailSuggestionsSection {
                        objectName: "mediaDetailSuggestionsSection"
                        x: 32
                        width: column.width - 64
                        media: detailState.shownMedia
                    }

                    Item { width: 1; height: 80 }
                }
            }
        }

        // The bar over the content, on a blurred and darkened copy of the backdrop.
        Item {
            id: bar
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: 80
            clip: true

            // A blurred copy of the backdrop, as it lies under the bar.
            Item {
                id: barBackdrop
                width: movie.width
                height: movie.height
                visible: false
                MediaDetailBackground {
                    anchors.fill: parent
                    url: detailState.backgroundUrl
                }
            }
            FastBlur {
                width: movie.width
                height: movie.height
                source: barBackdrop
                radius: 48
            }
            Rectangle {
                anchors.fill: parent
                color: Theme.barDim
            }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 24
                spacing: 12
                ToolButton {
                    objectName: "mediaDetailBackButton"
                    contentItem: Item {
                        Icon { set: "detail"; anchors.centerIn: parent; width: 24; height: 24; name: "back" }
                    }
                    onClicked: screen.StackView.view ? screen.StackView.view.pop() : undefined
                }
                ElidedLabel {
                    objectName: "mediaDetailBarTitle"
                    Layout.fillWidth: true
                    text: detailState.title
                    color: Theme.textPrimary
                    font.pixelSize: 20
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }
    }

    // "Technical Details", a sheet from the bottom. Its rows are made anew whenever the record
    // changes, mostly while the sheet is closed; a closed popup is outside the window, where a
    // layout is never polished, so a layout here would keep the rows the repeater deleted and
    // read them at the next resize. A column lets go of a row as soon as it is removed.
    Drawer {
        id: technicalSheet
        objectName: "technicalDetailsSheet"
        edge: Qt.BottomEdge
        width: screen.width
        height: sheetColumn.implicitHeight + 48
        modal: true
        Overlay.modal: Rectangle { color: Theme.modalDim }
        background: Rectangle {
            color: Theme.backgroundLight
            radius: 16
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 16; color: parent.color }
        }
        Column {
            id: sheetColumn
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 24
            spacing: 12
            Label {
                text: "Technical Details"
                color: Theme.textPrimary
                font.pixelSize: 20
                font.weight: Font.Bold
            }
            Repeater {
                model: detailState.technicalDetails
                DetailRow {
                    required property var modelData
                    objectName: "technicalDetailRow"
                    width: parent ? parent.width : 0
                    label: modelData.label
                    value: modelData.value
                }
            }
        }
    }

    ProcessTorrentDialog {
        id: confirmation
        context: detailState.context
    }

    SnackBar {
        id: snack
    }
}
