import QtQuick
import QtQuick.Controls
import Zerlith

// The home page's line for a list with nothing in it: the library's grid when nothing passes the
// search and the filters, or the search's results when it found nothing.
Item {
    id: view
    // The message shown, and the name its text goes by.
    required property string message
    required property string textName

    height: emptyText.implicitHeight + 120
    Label {
        id: emptyText
        objectName: view.textName
        anchors.centerIn: parent
        horizontalAlignment: Text.AlignHCenter
        text: view.message
        color: Theme.textGrey
        font.pixelSize: 18
    }
}
