import QtQuick
import QtQuick.Controls
import Zerlith

// The home page's grid when nothing in the library passes the search and the filters.
Item {
    height: emptyText.implicitHeight + 120
    Label {
        id: emptyText
        objectName: "gridEmptyText"
        anchors.centerIn: parent
        horizontalAlignment: Text.AlignHCenter
        text: "No media found.\nTry adjusting your search or filters."
        color: Theme.textGrey
        font.pixelSize: 18
    }
}
