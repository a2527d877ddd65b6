import QtQuick

// Wraps what the root view shows after the intro, unchanged.
Item {
    default property alias content: holder.data

    Item {
        id: holder
        anchors.fill: parent
    }
}
