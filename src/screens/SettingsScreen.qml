pragma ComponentBehavior: Bound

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
    color: Theme.background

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
        color: Theme.sectionCard
        border.color: Theme.hairline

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
                    Layout.fillWidth: true
                    text: section.title
                    color: Theme.textPrimary
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }
            }
            ColumnLayout {
                id: sectionBody
                Layout.fillWidth: true
                spacing: 12
            }
        }
    }

    component Heading: ElidedLabel {
        Layout.fillWidth: true
        color: Theme.textStrong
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
        ElidedLabel {
            Layout.fillWidth: true
            text: keyField.line
            color: Theme.textMuted
            font.pixelSize: 12
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 52
            radius: 12
            color: Theme.fieldFill
            border.width: input.activeFocus ? 2 : 0
            border.color: Theme.accent
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 6
                spacing: 8
                Text {
                    text: keyField.icon
                    color: Theme.textSecondary
                    font.pixelSize: 18
                }
                TextField {
                    id: input
                    Layout.fillWidth: true
                    echoMode: TextInput.Password
                    passwordCharacter: "\u2022"
                    color: Theme.textPrimary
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
        Layout.preferredWidth: 1
        implicitHeight: Math.max(92, cardRow.implicitHeight + 28)
        radius: 14
        color: chosen ? Qt.rgba(accent.r, accent.g, accent.b, 0.1) : Theme.surfaceTint
        border.width: chosen ? 2 : 1
        border.color: chosen ? Qt.rgba(accent.r, accent.g, accent.b, 0.5) : Theme.outline
        opacity: inMaintenance ? 0.6 : 1.0

        RowLayout {
            id: cardRow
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
                    Layout.fillWidth: true
                    text: card.name
                    color: Theme.textPrimary
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }
                Label {
                    Layout.fillWidth: true
                    text: card.line
                    color: Theme.textFaint
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                }
            }
            Rectangle {
                visible: card.inMaintenance
                implicitWidth: badge.implicitWidth + 12
                implicitHeight: badge.implicitHeight + 6
                radius: 4
                color: Theme.maintenance
                Label {
                    id: badge
                    anchors.centerIn: parent
                    text: "MAINTENANCE"
                    color: Theme.textPrimary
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
        property color accent: Theme.textPrimary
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
            Layout.maximumWidth: info.width * 0.45
            text: info.label
            color: Theme.textStrong
            font.pixelSize: 14
            wrapMode: Text.WordWrap
        }
        Label {
            objectName: info.objectName + "Value"
            Layout.fillWidth: true
            text: info.value
            color: info.accent
            font.pixelSize: 14
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignRight
        }
    }

    // Header: back, title, save.
    Rectangle {
        id: header
        // Below this width the save button takes a row of its own under the title.
        readonly property bool stacked: root.width < 560
        anchors.left: parent.left
        anchors.right: parent.right
        height: Math.max(88, headerGrid.implicitHeight + 24)
        color: Theme.headerBar
        z: 1

        GridLayout {
            id: headerGrid
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 16
            anchors.rightMargin: 20
            columns: header.stacked ? 2 : 3
            columnSpacing: 12
            rowSpacing: 8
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
                    color: Theme.textPrimary
                    font.pixelSize: 24
                    font.bold: true
                    wrapMode: Text.Wrap
                }
                Label {
                    Layout.fillWidth: true
                    text: "Gérez vos préférences et services"
                    color: Theme.textFaint
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                }
            }
            Button {
                id: saveButton
                objectName: "saveSettings"
                Layout.columnSpan: header.stacked ? 2 : 1
                Layout.fillWidth: header.stacked
                highlighted: true
                text: Texts.saveSettings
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
                color: Theme.errorSoft
                font.pixelSize: 56
            }
            Label {
                Layout.fillWidth: true
                text: Texts.errorLoadingSettings
                color: Theme.textPrimary
                font.pixelSize: 18
                font.bold: true
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            Label {
                objectName: "settingsErrorText"
                Layout.fillWidth: true
                text: settings.errorText
                color: Theme.textFaint
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
            }
            Button {
                objectName: "settingsRetry"
                Layout.alignment: Qt.AlignHCenter
                text: Texts.retry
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
                    accent: Theme.accentLight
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
                    accent: Theme.purpleLight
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
                    accent: Theme.orangeLight
                    title: "Services"
                    Heading {
                        text: "Service de streaming"
                    }
                    GridLayout {
                        Layout.fillWidth: true
                        columns: width < 460 ? 1 : 2
                        columnSpacing: 12
                        rowSpacing: 12
                        ServiceCard {
                            objectName: "alldebridCard"
                            name: "AllDebrid"
                            line: "Premium & rapide"
                            icon: "\u26A1"
                            accent: Theme.orangeLight
                            chosen: settings.selectedDebridService === "alldebrid"
                            onTapped: settings.chooseDebridService("alldebrid")
                        }
                        ServiceCard {
                            objectName: "offcloudCard"
                            name: "OffCloud"
                            line: "En maintenance"
                            icon: "\u2601"
                            accent: Theme.textGrey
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
                    accent: Theme.cyan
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
                                Material.background: settings.updateColor
                        Material.foreground: Theme.textPrimary
                        onClicked: settings.downloadUpdate()
                    }
                    Button {
                        objectName: "checkManually"
                        Layout.fillWidth: true
                        flat: true
                        text: "\u21BB  " + Texts.checkManually
                                onClicked: settings.checkManually()
                        background: Rectangle {
                            radius: 8
                            color: "transparent"
                            border.color: Theme.outlineStrong
                        }
                    }
                }
            }
        }
    }

    SnackBar {
        id: snack
        avoid: [saveButton]
    }
}
