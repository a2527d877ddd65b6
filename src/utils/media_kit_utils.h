#pragma once

#include "mpv_player.h"

#include <memory>

// Process-wide set-up of the player library and the one place players are made.
class MediaKitUtils
{
public:
    MediaKitUtils() = delete;

    // Makes libmpv usable for this process, once. Throws MpvError when it is not; a later call
    // tries again.
    static void ensureInitialized();
    static bool isInitialized();

    static std::unique_ptr<MpvPlayer> createPlayer(MpvPlayer::Output output = MpvPlayer::Output::Render);
};
