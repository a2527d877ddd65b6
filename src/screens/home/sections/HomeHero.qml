import QtQuick
import Zerlith

// The home page's hero section: the carousel's title, faded with the screen's backdrop.
HeroSectionWidget {
    id: section
    required property HomeScreenState home
    required property HomeScreen screen

    hero: section.home.hero
    fade: section.screen.heroOpacity
    onPlayRequested: section.screen.openMedia(section.home.heroRecord())
}
