import QtQuick
import QtQuick.Controls
import Zerlith

// The title and the count line over the home page's search results.
Item {
    id: view
    required property HomeScreenState home

    objectName: "resultsHeader"
    height: view.home.resultsTitle.length > 0 ? header.height + 20 : 0
    Column {
        id: header
        x: 24
        width: parent.width - 48
        spacing: 4
        visible: view.home.resultsTitle.length > 0
        Label {
            objectName: "resultsTitle"
            text: view.home.resultsTitle
            color: Theme.textPrimary
            font.pixelSize: 24
            font.weight: Font.Bold
        }
        Label {
            objectName: "resultsCount"
            visible: text.length > 0
            text: view.home.resultsCountLine
            color: Theme.textSecondary
            font.pixelSize: 14
        }
    }
}
