import QtQuick
import Zerlith

// The home page's grid when the library could not be read.
Item {
    id: view
    required property HomeScreenState home

    height: box.height + 80
    Rectangle {
        id: box
        x: 24 + 40
        y: 40
        width: parent.width - 48 - 80
        height: errorText.implicitHeight + 48
        radius: 12
        color: Theme.errorPanel
        border.color: Theme.errorBorder
        TextEdit {
            id: errorText
            objectName: "gridErrorText"
            x: 24
            y: 24
            width: parent.width - 48
            readOnly: true
            selectByMouse: true
            wrapMode: Text.Wrap
            color: Theme.errorSoft
            font.pixelSize: 14
            text: "Error: " + view.home.libraryError
        }
    }
}
