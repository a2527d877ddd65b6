import QtQuick
import Zerlith

// The home page's hero section: the carousel's title, faded with the screen's backdrop.
HeroSectionWidget {
    id: section
    required property HomeScreenState home
    required property HomeScreen screen

    // An empty library has no title to show: the search and the empty text take the top.
    height: section.home.libraryState === HomeScreenState.Ready && section.home.libraryCount === 0 ? 0 : 400
    hero: section.home.hero
    fade: section.screen.heroOpacity
    onPlayRequested: section.screen.openMedia(section.home.heroRecord())
}
