import QtQuick
import Zerlith

// A picture filling its box, cropped to keep its proportions, and decoded at the size it is shown
// rather than at its own: the box in device pixels, rounded up to `decodeStep`, so that resizing
// the window reloads it only now and then.
//
// Give the picture as `address`: a web picture is then fetched by the program's artwork provider,
// which lets go of the decoded pixels once they are drawn and keeps only the compressed bytes to
// draw them again. Setting `source` instead reads the picture as a plain Image does, with the
// share of it received so far in `progress`.
Image {
    property int decodeStep: 64
    property url address

    function decodedLength(length) {
        return ArtworkSize.decodedLength(length, Screen.devicePixelRatio, decodeStep)
    }

    fillMode: Image.PreserveAspectCrop
    asynchronous: true
    // Both sides at once: set one after the other, a card made for other results would show its
    // former picture for a moment.
    sourceSize: ArtworkSize.decodedSize(width, height, Screen.devicePixelRatio, decodeStep)
    source: {
        const text = address.toString()
        return /^https?:/i.test(text) ? "image://artwork/" + encodeURIComponent(text) : address
    }
}
