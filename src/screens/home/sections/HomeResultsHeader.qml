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
        // The library's rows alone: TMDb failed, and can be asked again.
        Row {
            visible: view.home.resultsNotice.length > 0
            spacing: 12
            Label {
                objectName: "resultsNoticeText"
                anchors.verticalCenter: parent.verticalCenter
                text: view.home.resultsNotice
                color: Theme.errorSoft
                font.pixelSize: 14
            }
            Button {
                objectName: "resultsRetryButton"
                text: "Réessayer"
                onClicked: view.home.retrySearch()
            }
        }
    }
}
