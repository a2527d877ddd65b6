import QtQuick
import Zerlith

// Shows `mobile` on narrow widths and `desktop` otherwise (tablets get the desktop view). Nothing
// is built until the layout has its width: an item is made before its parent sizes it, and a view
// built for width 0 would be the narrow one, only to be replaced at once.
Item {
    id: root

    property Component mobile
    property Component desktop

    readonly property bool mobileShown: ResponsiveHelper.shouldUseMobileUI(width)
    readonly property Item currentItem: loader.item as Item

    implicitWidth: loader.implicitWidth
    implicitHeight: loader.implicitHeight

    Loader {
        id: loader
        anchors.fill: parent
        active: root.width > 0
        sourceComponent: root.mobileShown ? root.mobile : root.desktop
    }
}
