import QtQuick
import QtQuick.Controls
import Zerlith

// A floating message at the bottom of its parent, in the colour of its kind, for a few seconds.
// A new message replaces the one on show. It leaves free what is on show under it, the controls
// in `avoid` (a form's buttons), the fields and buttons above all: when it would cover one, it
// takes the lowest place above or below them that covers none.
Rectangle {
    id: root
    objectName: "snackBar"

    property alias text: label.text
    property list<Item> avoid

    readonly property int margin: 24
    readonly property int gap: 12

    function show(message, colour, durationMs) {
        label.text = message
        root.color = colour
        hideTimer.interval = durationMs > 0 ? durationMs : 4000
        root.visible = true
        place()
        hideTimer.restart()
    }

    // What is on show under the bar's parent (the window's overlay holds the pages): the input
    // fields and buttons in `controls`, the texts in `texts`.
    function shownItems(item, controls, texts) {
        if (!item || !item.visible || item === root || item.opacity <= 0)
            return
        if (item.width > 0 && item.height > 0) {
            if ((("cursorPosition" in item) && ("selectByMouse" in item))
                    || (("checkable" in item) && ("pressed" in item) && ("autoRepeat" in item)))
                controls.push(item)
            else if (("elide" in item) && ("textFormat" in item) && String(item.text).length > 0)
                texts.push(item)
        }
        for (let i = 0; i < item.children.length; ++i)
            shownItems(item.children[i], controls, texts)
    }

    // The boxes of `items` in the parent, those that lie in it.
    function boxesOf(items) {
        const boxes = []
        for (const item of items) {
            if (!item || !item.visible || item.width <= 0)
                continue
            const box = item.mapToItem(parent, 0, 0, item.width, item.height)
            if (box.y + box.height >= 0 && box.y <= parent.height)
                boxes.push(box)
        }
        return boxes
    }

    // Bottom of the parent, unless that hides something on show: then the lowest place above or
    // below one of the things there that hides none of them, or else none of the controls (the
    // `avoid` list, the fields and the buttons).
    function place() {
        if (!parent)
            return
        const controls = Array.from(avoid)
        const texts = []
        shownItems(parent.parent ? parent.parent : parent, controls, texts)
        const controlBoxes = boxesOf(controls)
        const allBoxes = controlBoxes.concat(boxesOf(texts))
        const lowest = parent.height - height - margin
        const highest = parent.height - height - gap
        const lowestFree = boxes => {
            const hides = top => boxes.some(box => box.y < top + height + gap && box.y + box.height > top - gap)
            const places = [lowest]
            for (const box of boxes)
                places.push(box.y - gap - height, box.y + box.height + gap)
            const free = places.filter(top => top >= gap && top <= highest && !hides(top))
            return free.length > 0 ? Math.max(...free) : undefined
        }
        const free = lowestFree(allBoxes)
        const clearOfControls = free === undefined ? lowestFree(controlBoxes) : free
        y = clearOfControls !== undefined ? clearOfControls : Math.max(gap, Math.min(lowest, highest))
    }

    visible: false
    z: 1000
    anchors.horizontalCenter: parent.horizontalCenter
    width: Math.min(parent.width - 32, 720, Math.max(label.implicitWidth + 28, 280))
    height: label.contentHeight + 28
    radius: Theme.radiusSmall
    color: Theme.snackBar

    onHeightChanged: if (visible) place()

    Label {
        id: label
        objectName: "snackBarText"
        x: 14
        y: 14
        width: root.width - 28
        color: Theme.textPrimary
        font.pixelSize: 14
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
    }

    // The controls move as their page scrolls or reflows: while on show, any move or resize of a
    // control or of an item between it and the parent places the bar again.
    property var watchedSignals: []

    function watch() {
        unwatch()
        if (!visible || !parent)
            return
        const signals = []
        for (let i = 0; i < avoid.length; ++i) {
            for (let item = avoid[i]; item && item !== parent; item = item.parent)
                signals.push(item.xChanged, item.yChanged, item.widthChanged, item.heightChanged, item.visibleChanged)
        }
        for (const changed of signals)
            changed.connect(place)
        watchedSignals = signals
    }

    function unwatch() {
        for (const changed of watchedSignals) {
            try {
                changed.disconnect(place)
            } catch (gone) {
                // The item has been destroyed, and its connections with it.
            }
        }
        watchedSignals = []
    }

    onVisibleChanged: visible ? watch() : unwatch()
    onAvoidChanged: watch()
    Component.onDestruction: unwatch()

    // A new size of the window lays the page out again, after this: the bar looks again once
    // it has.
    Connections {
        target: root.visible ? root.parent : null
        function onHeightChanged() { root.place(); replaceTimer.restart() }
        function onWidthChanged() { replaceTimer.restart() }
    }
    Timer {
        id: replaceTimer
        interval: 150
        onTriggered: if (root.visible) root.place()
    }

    Timer {
        id: hideTimer
        onTriggered: root.visible = false
    }
}
