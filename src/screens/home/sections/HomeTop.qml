import QtQuick
import Zerlith

// The top of the home page: the room under the app bar, then the update banner, so that the
// search field and what follows lie below the banner and scroll with it.
Item {
    id: top
    // Where the banner's messages show.
    required property SnackBar snack

    height: 120 + banner.height

    UpdateNotificationWidget {
        id: banner
        y: 120
        width: top.width
        onSnackRequested: (message, colour, durationMs) => top.snack.show(message, colour, durationMs)
    }
}
