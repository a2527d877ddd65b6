import QtQuick

// Small line and filled icons, drawn so that no icon font is needed: painted by the program's icon
// provider at the size shown, once for each name, colour and size, and shared by every icon that
// shows the same. Each family of screens has its own drawing of its icons, its `set`: the library's
// (none), "detail", "season", "player" and "add".
Item {
    id: icon
    property string set
    property string name
    property color color: "white"

    implicitWidth: 24
    implicitHeight: 24

    Image {
        readonly property size pixelSize: Qt.size(Math.round(icon.width * Screen.devicePixelRatio),
            Math.round(icon.height * Screen.devicePixelRatio))

        anchors.fill: parent
        sourceSize.width: pixelSize.width
        sourceSize.height: pixelSize.height
        source: icon.name.length > 0 && pixelSize.width > 0 && pixelSize.height > 0
            ? "image://icon/" + (icon.set.length > 0 ? icon.set + "." : "") + icon.name + "/"
                + icon.color.toString().slice(1)
            : ""
    }
}
