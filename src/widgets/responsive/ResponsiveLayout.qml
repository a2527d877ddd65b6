import QtQuick
import Zerlith

// Shows `mobile` on narrow widths and `desktop` otherwise (tablets get the desktop view). Nothing
// is built until the layout has its width: an item is made before its parent sizes it, and a view
// built for width 0 would be the narrow one, only to be replaced at once.
//
// The view is made by createObject, in the context its component was written in, and not by a
// Loader: the screens bind their views' components to their files (pragma ComponentBehavior:
// Bound) so that the views may use the screens' objects, and Qt 6.4's Loader refuses to make such
// components. As a Loader's item, the view sits in a focus scope and, when it goes, is hidden and
// unparented at once and deleted once the event loop turns.
Item {
    id: root

    property Component mobile
    property Component desktop

    readonly property bool mobileShown: ResponsiveHelper.shouldUseMobileUI(width)
    readonly property Item currentItem: host.view

    implicitWidth: host.view ? host.view.implicitWidth : 0
    implicitHeight: host.view ? host.view.implicitHeight : 0

    FocusScope {
        id: host
        anchors.fill: parent

        property Item view: null
        property Component made: null
        readonly property Component wanted: root.width > 0 ? (root.mobileShown ? root.mobile : root.desktop) : null

        function show() {
            if (wanted === made)
                return
            if (view) {
                view.visible = false
                view.parent = null
                view.destroy()
                view = null
            }
            made = wanted
            if (wanted)
                view = wanted.createObject(host, { width: Qt.binding(() => host.width), height: Qt.binding(() => host.height) })
        }

        onWantedChanged: show()
        Component.onCompleted: show()
    }
}
