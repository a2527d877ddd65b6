import QtQuick

// A picture filling its box, cropped to keep its proportions, and decoded at the size it is shown
// rather than at its own: the box in device pixels, rounded up to `decodeStep`, so that resizing
// the window reloads it only now and then.
Image {
    property int decodeStep: 64

    function decodedLength(length) {
        return Math.max(1, Math.ceil(length * Screen.devicePixelRatio / decodeStep)) * decodeStep
    }

    fillMode: Image.PreserveAspectCrop
    asynchronous: true
    sourceSize: Qt.size(decodedLength(width), decodedLength(height))
}
