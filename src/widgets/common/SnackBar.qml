import QtQuick
import QtQuick.Controls
import Zerlith

// A floating message at the bottom of its parent, in the colour of its kind, for a few seconds.
// A new message replaces the one on show. It leaves the controls in `avoid` free (a form's
// buttons): when it would cover one, it rises above it, or when there is no room above, it goes
// below it.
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

    // Bottom of the parent, unless that covers a control to avoid.
    function place() {
        if (!parent)
            return
        let top = parent.height - height - margin
        let bottom = top + height
        for (let i = 0; i < avoid.length; ++i) {
            const control = avoid[i]
            if (!control || !control.visible || control.width <= 0)
                continue
            const box = control.mapToItem(parent, 0, 0, control.width, control.height)
            if (box.y >= bottom + gap || box.y + box.height <= top - gap || box.y + box.height < 0 || box.y > parent.height)
                continue
            top = box.y - gap - height >= gap ? box.y - gap - height : box.y + box.height + gap
            bottom = top + height
        }
        y = Math.max(gap, Math.min(top, parent.height - height - gap))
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

    Connections {
        target: root.visible ? root.parent : null
        function onHeightChanged() { root.place() }
    }

    Timer {
        id: hideTimer
        onTriggered: root.visible = false
    }
}
