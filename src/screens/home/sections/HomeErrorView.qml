import QtQuick
import QtQuick.Controls
import Zerlith

// The home page's panel for a list that could not be read: the library's grid or the search's
// results, with why and a button that asks again.
Item {
    id: view
    required property HomeScreenState home
    // The search's results rather than the library's grid.
    required property bool search

    height: box.height + 80
    Rectangle {
        id: box
        x: 24 + 40
        y: 40
        width: parent.width - 48 - 80
        height: errorText.implicitHeight + retryButton.implicitHeight + 64
        radius: 12
        color: Theme.errorPanel
        border.color: Theme.errorBorder
        TextEdit {
            id: errorText
            objectName: view.search ? "searchErrorText" : "gridErrorText"
            x: 24
            y: 24
            width: parent.width - 48
            readOnly: true
            selectByMouse: true
            wrapMode: Text.Wrap
            color: Theme.errorSoft
            font.pixelSize: 14
            text: view.search ? view.home.searchError : view.home.libraryError
        }
        Button {
            id: retryButton
            objectName: view.search ? "searchRetryButton" : "gridRetryButton"
            x: 24
            anchors.top: errorText.bottom
            anchors.topMargin: 16
            // The search's texts are French; the library's follow the chosen language.
            text: view.search ? "Réessayer" : Texts.retry
            onClicked: view.search ? view.home.retrySearch() : view.home.retryLibrary()
        }
    }
}
