import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

// What the series and season screens show in place of their list while it loads, when it failed
// (the error and "Réessayer") and when it came back empty. The items are named after `name`:
// <name>Loading, <name>Error, <name>ErrorText, <name>RetryButton, <name>Empty.
Item {
    id: view
    required property string name
    property bool loading: false
    property bool failed: false
    property bool empty: false
    property string errorText
    property string emptyText
    signal retryClicked()

    BusyIndicator {
        objectName: view.name + "Loading"
        anchors.centerIn: parent
        running: visible
        visible: view.loading
    }

    ColumnLayout {
        objectName: view.name + "Error"
        anchors.centerIn: parent
        width: Math.min(parent.width, 560)
        visible: view.failed
        spacing: 12
        Icon { set: "season"; Layout.alignment: Qt.AlignHCenter; width: 48; height: 48; name: "error"; color: Theme.error }
        Text {
            objectName: view.name + "ErrorText"
            Layout.fillWidth: true
            text: view.errorText
            color: Theme.textPrimary
            font.pixelSize: Theme.fontSmall
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
        }
        Button {
            objectName: view.name + "RetryButton"
            Layout.alignment: Qt.AlignHCenter
            text: "Réessayer"
            font.capitalization: Font.MixedCase
            onClicked: view.retryClicked()
        }
    }

    ColumnLayout {
        objectName: view.name + "Empty"
        anchors.centerIn: parent
        visible: view.empty
        spacing: 12
        Icon { set: "season"; Layout.alignment: Qt.AlignHCenter; width: 56; height: 56; name: "tvOff"; color: Theme.textGrey }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: view.emptyText
            color: Theme.textGrey
            font.pixelSize: Theme.fontBody
        }
    }
}
