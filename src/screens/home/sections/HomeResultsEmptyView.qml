import QtQuick
import QtQuick.Controls
import Zerlith

// The home page's results when the search found nothing.
Item {
    height: emptyText.implicitHeight + 120
    Label {
        id: emptyText
        objectName: "resultsEmptyText"
        anchors.centerIn: parent
        horizontalAlignment: Text.AlignHCenter
        text: "Aucun résultat trouvé.\nEssayez avec d'autres mots-clés."
        color: Theme.textGrey
        font.pixelSize: 18
    }
}
