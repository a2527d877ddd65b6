import QtQuick
import QtQuick.Layouts
import Zerlith

// The season's poster (100 x 150), its title, year and overview.
RowLayout {
    id: header
    objectName: "seasonHeader"
    property string title
    property string year
    property string overview
    property string posterUrl

    spacing: Theme.spacing

    PosterImage {
        objectName: "seasonPoster"
        Layout.preferredWidth: 100
        Layout.preferredHeight: 150
        Layout.alignment: Qt.AlignTop
        source: header.posterUrl
        fallbackIcon: "tv"
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
        spacing: 6
        ElidedLabel {
            objectName: "seasonHeaderTitle"
            Layout.fillWidth: true
            text: header.title
            color: Theme.textPrimary
            font.pixelSize: 24
            font.bold: true
            elide: Text.ElideRight
        }
        Text {
            objectName: "seasonHeaderYear"
            visible: header.year.length > 0
            text: header.year
            color: Theme.textGrey
            font.pixelSize: Theme.fontBody
        }
        ElidedLabel {
            objectName: "seasonHeaderOverview"
            Layout.fillWidth: true
            visible: header.overview.length > 0
            text: header.overview
            color: Theme.textSecondary
            font.pixelSize: Theme.fontSmall
            wrapMode: Text.WordWrap
            maximumLineCount: 4
            elide: Text.ElideRight
        }
    }
}
