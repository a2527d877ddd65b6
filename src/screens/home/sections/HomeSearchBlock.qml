import QtQuick
import Zerlith

// The home page's search field and filter chips.
Item {
    objectName: "searchBlock"
    height: 40 + block.height + 20
    Column {
        id: block
        x: 24
        y: 40
        width: parent.width - 48
        spacing: 16
        EnhancedMediaSearchBar {
            width: parent.width
        }
        MediaFilterChips {
            width: parent.width
        }
    }
}
