pragma ComponentBehavior: Bound

import QtQuick
import Zerlith

// One row of the home page's grid of the library: the cards of `count` items from `first`.
Item {
    id: rowItem
    objectName: "gridRow"
    required property HomeScreenState home
    // The page's row (its delegate), which follows changes of the row in place.
    required property var row
    required property SnackBar snack

    readonly property int first: row ? row.first : 0
    readonly property int count: row ? row.model.count : 0
    // Its records changed: its cards read them again.
    readonly property int stamp: row ? row.model.stamp : 0
    property int refreshes: 0
    // A row on screen shows its new records at once; a row made ahead for scrolling, in a later
    // turn of the event loop, so that a new order does not hold the window for all of them.
    onStampChanged: {
        const top = rowItem.mapToItem(null, 0, 0).y
        if (top < rowItem.Window.height && top + rowItem.height > 0)
            ++rowItem.refreshes
        else
            later.restart()
    }
    Timer {
        id: later
        interval: 0
        onTriggered: ++rowItem.refreshes
    }
    // The record of the card at `index`, read again at each refresh: `refreshes` is handed over so
    // that the cards' bindings depend on it (a value read only to be dropped, as the first of a
    // comma expression, is left out where the binding is compiled).
    function cardAt(index: int, refreshes: int): var {
        return rowItem.home.cardAt(rowItem.first + index)
    }
    height: rowItem.home.cellHeight + 20
    Row {
        x: 24
        spacing: 16
        Repeater {
            model: rowItem.count
            MediaCard {
                required property int index
                width: rowItem.home.cellWidth
                height: rowItem.home.cellHeight
                card: rowItem.cardAt(index, rowItem.refreshes)
                onUpdateFailed: message => rowItem.snack.show(message, Theme.error, 4000)
            }
        }
    }
}
