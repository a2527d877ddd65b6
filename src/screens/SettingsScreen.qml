import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zerlith

// The settings page: interface and audio languages, the debrid service and keys, the OMDb key,
// the version and the update check.
Rectangle {
    id: root
    objectName: "settingsScreen"
    color: "#0A0A0A"

    SettingsScreenState {
        id: settings
        onSnackBar: (message, colour, duration) => snack.show(message, colour, duration)
    }

    component Section: Rectangle {
        id: section
        property string icon
        property color accent
        property string title
        default property alias content: sectionBody.data

        Layout.fillWidth: true
        implicitHeight: sectionColumn.implicitHeight + 40
        radius: 16
        color: "#161622"
        border.color: Qt.rgba(1, 1, 1, 0.06)

        ColumnLayout {
            id: sectionColumn
            anchors.fill: parent
            anchors.margins: 20
            spacing: 16
            RowLayout {
                spacing: 12
                Rectangle {
                    Layout.preferredWidth: 36
                    Layout.preferredHeight: 36
                    radius: 10
                    color: Qt.rgba(section.accent.r, section.accent.g, section.accent.b, 0.18)
                    Text {
                        anchors.centerIn: parent
                        text: section.icon
                        color: section.accent
                        font.pixelSize: 18
                    }
                }
                Label {
                    text: section.title
                    color: "white"
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                }
            }
            ColumnLayout {
                id: sectionBody
                Layout.fillWidth: true
                spacing: 12
            }
        }
    }

    component Heading: Label {
        color: Qt.rgba(1, 1, 1, 0.8)
        font.pixelSize: 14
        font.weight: Font.DemiBold
    }

    component KeyField: ColumnLayout {
        id: keyField
        property string title
        property string line
        property alias hint: input.placeholderText
        property alias text: input.text
        property string icon
        property bool showsOpenButton: false
        signal edited(string text)
        signal openClicked()

        Layout.fillWidth: true
        spacing: 6
        Heading {
            text: keyField.title
        }
        Label {
            text: keyField.line
            color: Qt.rgba(1, 1, 1, 0.5)
            font.pixelSize: 12
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 52
            radius: 12
            color: Qt.rgba(1, 1, 1, 25 / 255)
            border.width: input.activeFocus ? 2 : 0
            border.color: "#667EEA"
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 6
                spacing: 8
                Text {
                    text: keyField.icon
                    color: Qt.rgba(1, 1, 1, 0.7)
                    font.pixelSize: 18
                }
                TextField {
                    id: input
                    Layout.fillWidth: true
                    echoMode: TextInput.Password
                    passwordCharacter: "\u2022"
                    color: "white"
                    background: null
                    font.pixelSize: 15
                    onTextEdited: keyField.edited(text)
                }
                ToolButton {
                    objectName: "openKeyPage"
                    visible: keyField.showsOpenButton
                    text: "\u2197"
                    font.pixelSize: 18
                    onClicked: keyField.openClicked()
                }
            }
        }
    }

    component ServiceCard: Rectangle {
        id: card
        property string name
        property string line
        property string icon
        property color accent
        property bool chosen: false
        property bool inMaintenance: false
        signal tapped()

        Layout.fillWidth: true
        implicitHeight: 92
        radius: 14
        color: chosen ? Qt.rgba(accent.r, accent.g, accent.b, 0.1) : Qt.rgba(1, 1, 1, 0.04)
        border.width: chosen ? 2 : 1
        border.color: chosen ? Qt.rgba(accent.r, accent.g, accent.b, 0.5) : Qt.rgba(1, 1, 1, 0.1)
        opacity: inMaintenance ? 0.6 : 1.0

        RowLayout {
            anchors.fill: parent
            anchors.margins: 14
            spacing: 12
            Text {
                text: card.icon
                color: card.accent
                font.pixelSize: 26
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    text: card.name
                    color: "white"
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                }
                Label {
                    Layout.fillWidth: true
                    text: card.line
                    color: Qt.rgba(1, 1, 1, 0.6)
                    font.pixelSize: 12
                    elide: Text.ElideRight
                }
            }
            Rectangle {
                visible: card.inMaintenance
                implicitWidth: badge.implicitWidth + 12
                implicitHeight: badge.implicitHeight + 6
                radius: 4
                color: "#FB8C00"
                Label {
                    id: badge
                    anchors.centerIn: parent
                    text: "MAINTENANCE"
                    color: "white"
                    font.pixelSize: 10
                    font.bold: true
                }
            }
            Text {
                visible: card.chosen && !card.inMaintenance
                text: "\u2713"
                color: card.accent
                font.pixelSize: 20
                font.bold: true
            }
        }
        MouseArea {
            anchors.fill: parent
            enabled: !card.inMaintenance
            cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: card.tapped()
        }
    }

    component InfoRow: RowLayout {
        id: info
        property string label
        property string value
        property color accent: "white"
        property string icon
        Layout.fillWidth: true
        spacing: 10
        Text {
            visible: info.icon.length > 0
            text: info.icon
            color: info.accent
            font.pixelSize: 16
        }
        Label {
            text: info.label
            color: Qt.rgba(1, 1, 1, 0.8)
            font.pixelSize: 14
        }
        Item {
            Layout.fillWidth: true
        }
        Label {
            objectName: info.objectName + "Value"
            text: info.value
            color: info.accent
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
    }

    // Header: back, title, save.
    Rectangle {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        height: 88
        color: "#11111A"
        z: 1

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 20
            spacing: 12
            ToolButton {
                objectName: "settingsBack"
                text: "\u2190"
                font.pixelSize: 22
                onClicked: if (root.StackView.view) root.StackView.view.pop()
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    objectName: "settingsTitle"
                    Layout.fillWidth: true
                    text: Texts.settings
                    color: "white"
                    font.pixelSize: 24
                    font.bold: true
                }
                Label {
                    Layout.fillWidth: true
                    text: "Gérez vos préférences et services"
                    color: Qt.rgba(1, 1, 1, 0.6)
                    font.pixelSize: 13
                }
            }
            Button {
                objectName: "saveSettings"
                highlighted: true
                text: Texts.saveSettings
                font.capitalization: Font.MixedCase
                onClicked: settings.save()
            }
        }
    }

    Item {
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        BusyIndicator {
            objectName: "settingsLoading"
            anchors.centerIn: parent
            visible: settings.body === SettingsScreenState.Loading
            running: visible
        }

        ColumnLayout {
            objectName: "settingsError"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 480)
            visible: settings.body === SettingsScreenState.Error
            spacing: 12
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: "\u26A0"
                color: "#EF5350"
                font.pixelSize: 56
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: Texts.errorLoadingSettings
                color: "white"
                font.pixelSize: 18
                font.bold: true
            }
            Label {
                objectName: "settingsErrorText"
                Layout.fillWidth: true
                text: settings.errorText
                color: Qt.rgba(1, 1, 1, 0.6)
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
            }
            Button {
                objectName: "settingsRetry"
                Layout.alignment: Qt.AlignHCenter
                text: Texts.retry
                font.capitalization: Font.MixedCase
                onClicked: settings.retry()
            }
        }

        Flickable {
            id: scroller
            objectName: "settingsContent"
            anchors.fill: parent
            visible: settings.body === SettingsScreenState.Content
            contentWidth: width
            contentHeight: content.implicitHeight + 48
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: content
                width: Math.min(scroller.width - 48, 700)
                x: (scroller.width - width) / 2
                y: 24
                spacing: 20

                Section {
                    objectName: "generalSection"
                    icon: "\u2699"
                    accent: "#7E8CF0"
                    title: Texts.general
                    Heading {
                        text: Texts.language
                    }
                    ComboBox {
                        id: languageBox
                        objectName: "languageSelector"
                        Layout.fillWidth: true
                        model: settings.languageOptions
                        textRole: "name"
                        valueRole: "code"
                        currentIndex: settings.selectedLanguageIndex
                        displayText: currentIndex < 0 ? "" : model[currentIndex].flag + "  " + model[currentIndex].name
                        delegate: ItemDelegate {
                            required property var modelData
                            width: languageBox.width
                            text: modelData.flag + "  " + modelData.name
                        }
                        onActivated: settings.chooseLanguage(currentValue)
                    }
                }

                Section {
                    objectName: "playerSection"
                    icon: "\u25B6"
                    accent: "#AB47BC"
                    title: Texts.player
                    Heading {
                        text: Texts.preferredAudioLanguage
                    }
                    ComboBox {
                        id: audioBox
                        objectName: "audioLanguageSelector"
                        Layout.fillWidth: true
                        model: settings.audioLanguages
                        textRole: "name"
                        valueRole: "code"
                        currentIndex: settings.selectedAudioLanguageIndex
                        displayText: currentIndex < 0 ? "" : currentText
                        onActivated: settings.chooseAudioLanguage(currentValue)
                    }
                }

                Section {
                    objectName: "servicesSection"
                    icon: "\u2601"
                    accent: "#FFA726"
                    title: "Services"
                    Heading {
                        text: "Service de streaming"
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        ServiceCard {
                            objectName: "alldebridCard"
                            name: "AllDebrid"
                            line: "Premium & rapide"
                            icon: "\u26A1"
                            accent: "#FFA726"
                            chosen: settings.selectedDebridService === "alldebrid"
                            onTapped: settings.chooseDebridService("alldebrid")
                        }
                        ServiceCard {
                            objectName: "offcloudCard"
                            name: "OffCloud"
                            line: "En maintenance"
                            icon: "\u2601"
                            accent: "#9E9E9E"
                            inMaintenance: true
                            chosen: settings.selectedDebridService !== "alldebrid"
                        }
                    }
                    KeyField {
                        objectName: "debridKeyField"
                        Layout.topMargin: 8
                        title: settings.keyFieldTitle
                        line: settings.keyHostLine
                        hint: settings.keyFieldHint
                        icon: "\u2318"
                        showsOpenButton: true
                        text: settings.debridApiKey
                        onEdited: (text) => settings.debridApiKey = text
                        onOpenClicked: settings.openKeyPage()
                    }
                    KeyField {
                        objectName: "omdbKeyField"
                        title: Texts.omdbApiKey
                        line: "Optionnel - Pour les métadonnées enrichies"
                        hint: Texts.omdbApiKeyHint
                        icon: "\u2261"
                        text: settings.omdbApiKey
                        onEdited: (text) => settings.omdbApiKey = text
                    }
                }

                Section {
                    objectName: "aboutSection"
                    icon: "\u2139"
                    accent: "#26C6DA"
                    title: Texts.about
                    InfoRow {
                        objectName: "versionRow"
                        label: "Version"
                        value: settings.versionText
                    }
                    InfoRow {
                        objectName: "updateRow"
                        label: settings.updateLabel
                        value: settings.updateValue
                        accent: settings.updateColor
                        icon: ["\u21BB", "\u2716", "\u2714", "\u2B07", "\u26A0"][settings.updateRow]
                    }
                    Button {
                        objectName: "downloadUpdate"
                        Layout.fillWidth: true
                        visible: settings.showsDownload
                        text: settings.downloadText
                        font.capitalization: Font.MixedCase
                        Material.background: settings.updateColor
                        Material.foreground: "white"
                        onClicked: settings.downloadUpdate()
                    }
                    Button {
                        objectName: "checkManually"
                        Layout.fillWidth: true
                        flat: true
                        text: "\u21BB  " + Texts.checkManually
                        font.capitalization: Font.MixedCase
                        onClicked: settings.checkManually()
                        background: Rectangle {
                            radius: 8
                            color: "transparent"
                            border.color: Qt.rgba(1, 1, 1, 0.3)
                        }
                    }
                }
            }
        }
    }

    SnackBar {
        id: snack
    }
}
