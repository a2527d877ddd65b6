import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

// The search step: one field, Enter or the magnifier searches; the red button clears. Under it,
// why the last search failed with a button to run it again, or that it found nothing.
ColumnLayout {
    id: root
    required property AddMediaScreenState form
    spacing: 12

    Label {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        text: "1. Rechercher le média"
        color: Theme.textSecondary
        font.pixelSize: 15
        font.weight: Font.DemiBold
    }

    TextField {
        id: field
        objectName: "searchField"
        Layout.fillWidth: true
        placeholderText: "Tapez le nom du film ou de la série..."
        text: root.form.searchText
        onTextEdited: root.form.searchText = text
        onAccepted: root.form.searchMedia()
        // A narrow field cuts its hint short.
        ToolTip.visible: hovered && text.length === 0 && placeholder.truncated
        ToolTip.text: placeholderText
        ToolTip.delay: 500
        TextMetrics {
            id: placeholder
            readonly property bool truncated: width > field.width - field.leftPadding - field.rightPadding
            font: field.font
            text: field.placeholderText
        }
        color: Theme.textPrimary
        font.pixelSize: 15
        leftPadding: root.form.hasResults ? 48 : 16
        rightPadding: 52
        topPadding: 14
        bottomPadding: 14
        verticalAlignment: TextInput.AlignVCenter
        background: Rectangle {
            radius: Theme.radius
            color: Theme.inputFill
            border.color: field.activeFocus ? Theme.info : Qt.rgba(1, 1, 1, 0.12)
        }

        ToolButton {
            objectName: "clearSearchButton"
            visible: root.form.hasResults
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            ToolTip.visible: hovered
            ToolTip.text: "Effacer la recherche"
            contentItem: Item {
                Icon { set: "add"; anchors.centerIn: parent; width: 18; height: 18; name: "close"; color: Theme.error }
            }
            onClicked: root.form.clearSearch()
        }

        Item {
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            ToolButton {
                objectName: "searchButton"
                anchors.fill: parent
                visible: !root.form.isSearching
                contentItem: Item {
                    Icon { set: "add"; anchors.centerIn: parent; width: 20; height: 20; name: "search"; color: Theme.info }
                }
                onClicked: root.form.searchMedia()
            }
            BusyIndicator {
                objectName: "searchSpinner"
                anchors.centerIn: parent
                width: 28
                height: 28
                visible: root.form.isSearching
                running: visible
            }
        }
    }

    RowLayout {
        objectName: "searchFailure"
        visible: root.form.searchError.length > 0
        Layout.fillWidth: true
        spacing: 12
        NoticeBox {
            objectName: "searchFailureNotice"
            text: root.form.searchError
        }
        Button {
            objectName: "searchRetryButton"
            text: "Réessayer"
            onClicked: root.form.retrySearch()
        }
    }

    Label {
        objectName: "noResultsText"
        visible: text.length > 0
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        text: root.form.noResultsText
        color: Theme.textSecondary
        font.pixelSize: 14
    }
}
