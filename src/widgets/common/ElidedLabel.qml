import QtQuick
import QtQuick.Controls

// A label that shortens its text to the room it has and shows the whole text in a tooltip while
// the pointer rests on it.
Label {
    id: label

    elide: Text.ElideRight

    HoverHandler {
        id: hover
    }
    ToolTip.text: label.text
    ToolTip.visible: label.truncated && hover.hovered
    ToolTip.delay: 500
}
