import QtQuick
import QtQuick.Controls
import Zerlith

// A dialog of the program: over a darkened window (the style's own dim is a light wash), and
// never larger than the window; content taller than the window scrolls inside the dialog.
Dialog {
    id: dialog

    // The room the dialog keeps free around itself, inside the window.
    property int windowMargin: 16

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    // Button texts show as written; the style would capitalise them. A popup takes its font from
    // the window, which sets none.
    font.capitalization: Font.MixedCase
    width: Math.min(implicitWidth, parent ? parent.width - 2 * windowMargin : implicitWidth)
    height: Math.min(implicitHeight, parent ? parent.height - 2 * windowMargin : implicitHeight)

    Overlay.modal: Rectangle { color: Theme.modalDim }
    Overlay.modeless: Rectangle { color: Theme.modalDim }
}
