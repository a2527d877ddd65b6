import QtQuick
import Zerlith

// Shows `mobile` on narrow widths and `desktop` otherwise (tablets get the desktop view).
Item {
    id: root

    property Component mobile
    property Component desktop

    readonly property bool mobileShown: ResponsiveHelper.shouldUseMobileUI(width)
    readonly property Item currentItem: loader.item

    implicitWidth: loader.implicitWidth
    implicitHeight: loader.implicitHeight

    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: root.mobileShown ? root.mobile : root.desktop
    }
}
