import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zerlith

// The home page's grid or results while they load.
Item {
    objectName: "gridLoading"
    height: 60 + 48 + 60
    BusyIndicator {
        anchors.centerIn: parent
        running: true
        Material.accent: Theme.textPrimary
    }
}
