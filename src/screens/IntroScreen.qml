import QtQuick
import Zerlith

// The opening page: the logo and the program's version, faint in the first frame, fade in on white
// while the intro sound plays. A tap ends it early. The white is the window's own (the shell
// clears to white while the intro shows): a page-sized rectangle would be one more full fill of
// every frame, the first one included.
Item {
    id: root

    // The completion callback: emitted once, when the fade has ended or on the first tap. The root
    // view connects to it and replaces this screen.
    signal completed()

    objectName: "introScreen"

    IntroScreenState {
        id: state
        objectName: "introState"
        onCompleted: root.completed()
    }

    Column {
        objectName: "introContent"
        anchors.centerIn: parent
        spacing: 16
        opacity: state.fade

        Image {
            objectName: "introLogo"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 120
            height: 120
            source: "qrc:/zerlith/assets/icon.png"
            // Decoded with the page (a small picture): the first frame shows it. Decoded at the
            // size shown (times the screen's pixel ratio), so that it needs no mipmaps: with the
            // software renderer a mipmapped texture in the first frame costs more than the rest
            // of that frame together.
            fillMode: Image.PreserveAspectFit
            sourceSize.width: 120
            sourceSize.height: 120
            smooth: true
        }

        Text {
            objectName: "introVersion"
            anchors.horizontalCenter: parent.horizontalCenter
            text: state.versionText
            font.pixelSize: 16
            font.weight: Font.Light
            color: Qt.rgba(0, 0, 0, 0.54)
        }
    }

    TapHandler {
        onTapped: state.completeIntro()
    }
}
