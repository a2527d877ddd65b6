import QtQuick
import Zerlith

// Casting is not offered: the button takes no room and takes no input.
Item {
    objectName: "castButton"
    width: 0
    height: 0
    enabled: false

    CastButtonState {}
}
