import QtQuick
import QtQuick.Controls
import Zerlith

// The search field of the home page. What the user types is searched 300 ms after the last
// keystroke, or at once on Enter; a blank text ends the search. While a search is submitted it
// offers to search the library only. Its buttons never take the focus from the field.
Column {
    id: bar
    objectName: "searchBar"
    spacing: 12

    SearchBarState {
        id: search
        fieldFocused: field.activeFocus
        onRefocusRequested: bar.refocusAfterFrame(false)
    }

    property real focusLevel: field.activeFocus ? 1 : 0
    Behavior on focusLevel { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }

    // After the next frame (the page may have rebuilt its rows): the focus back to the field,
    // then, a moment later, the cursor to the end.
    function refocusAfterFrame(always) {
        frameWait.always = always
        frameWait.restart()
    }
    Timer {
        id: frameWait
        property bool always
        interval: 0
        onTriggered: {
            if (always || !field.activeFocus)
                field.forceActiveFocus()
            cursorWait.restart()
        }
    }
    Timer {
        id: cursorWait
        interval: search.cursorDelay
        onTriggered: field.cursorPosition = field.length
    }

    Component.onCompleted: {
        const initial = search.initialText()
        if (initial.length > 0) {
            field.text = initial
            refocusAfterFrame(true)
        }
    }

    Rectangle {
        id: box
        width: parent.width
        height: 56
        radius: 16
        color: Theme.tinted(Theme.shadow, 0.3 + 0.1 * bar.focusLevel)
        border.width: 1
        border.color: Theme.tinted(Theme.textPrimary, 0.1 + 0.2 * bar.focusLevel)

        Icon {
            id: searchIcon
            anchors.left: parent.left
            anchors.leftMargin: 18
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            height: 22
            name: "search"
            color: Theme.tinted(Theme.textPrimary, 0.6 + 0.3 * bar.focusLevel)
        }

        TextField {
            id: field
            objectName: "searchField"
            anchors.left: searchIcon.right
            anchors.right: closeButton.visible ? closeButton.left : parent.right
            anchors.leftMargin: 8
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            background: null
            placeholderText: "Rechercher films, séries, animes..."
            placeholderTextColor: Theme.tinted(Theme.textPrimary, 0.45)
            // A narrow field cuts its hint short.
            ToolTip.visible: hovered && text.length === 0 && placeholder.truncated
            ToolTip.text: placeholderText
            ToolTip.delay: 500
            TextMetrics {
                id: placeholder
                readonly property bool truncated: width > field.width - field.leftPadding - field.rightPadding
                font: field.font
                text: field.placeholderText
            }
            color: Theme.textPrimary
            font.pixelSize: 16
            selectByMouse: true
            onTextEdited: search.textEdited(text)
            onAccepted: search.submit(text)
        }

        AbstractButton {
            id: closeButton
            objectName: "searchCloseButton"
            visible: field.activeFocus
            focusPolicy: Qt.NoFocus
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 36
            onClicked: {
                field.focus = false
                bar.forceActiveFocus()
                field.text = ""
                search.close()
            }
            contentItem: Item {
                Icon {
                    anchors.centerIn: parent
                    width: 18
                    height: 18
                    name: "close"
                    color: Theme.textSecondary
                }
            }
        }
    }

    AbstractButton {
        id: libraryOnly
        objectName: "libraryOnlyToggle"
        visible: search.submittedQuery.length > 0
        focusPolicy: Qt.NoFocus
        width: parent.width
        height: 40
        onClicked: search.setLibraryOnly(!search.libraryOnly)
        contentItem: Row {
            spacing: 10
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20
                radius: 4
                color: search.libraryOnly ? Theme.info : "transparent"
                border.width: 2
                border.color: search.libraryOnly ? Theme.info : Theme.textGrey
                Icon {
                    anchors.centerIn: parent
                    visible: search.libraryOnly
                    width: 16
                    height: 16
                    name: "check"
                    color: Theme.textPrimary
                }
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: "Uniquement dans ma bibliothèque"
                color: search.libraryOnly ? Theme.info : Theme.posterFallbackDarkIcon
                font.pixelSize: 14
                font.weight: search.libraryOnly ? Font.DemiBold : Font.Normal
            }
        }
    }
}
