import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zerlith

// The wizard's fixed list of what a new account brings.
ColumnLayout {
    objectName: "featureList"
    spacing: 14

    Label {
        text: "Ce qui vous attend"
        color: Qt.rgba(1, 1, 1, 0.8)
        font.pixelSize: 15
        font.weight: Font.DemiBold
    }
    FeatureItem {
        Layout.fillWidth: true
        icon: "\u25B6"
        title: "Streaming haute qualité"
        subtitle: "Profitez de vos contenus en 4K HDR"
    }
    FeatureItem {
        Layout.fillWidth: true
        icon: "\u25A3"
        title: "Multi-plateforme"
        subtitle: "Disponible sur tous vos appareils"
    }
    FeatureItem {
        Layout.fillWidth: true
        icon: "\u26B7"
        title: "Sécurisé et privé"
        subtitle: "Vos données restent confidentielles"
    }
}
