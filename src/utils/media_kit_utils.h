#pragma once

#include "mpv_player.h"

#include <QCoroTask>

#include <chrono>
#include <memory>

// Process-wide set-up of the player library and the one place players are made.
class MediaKitUtils
{
public:
    MediaKitUtils() = delete;

    // Prepares the process for libmpv (the numeric locale it needs), once. The library itself is
    // loaded by the first createPlayer(). Throws MpvError when the process cannot be prepared; a
    // later call tries again.
    static void ensureInitialized();
    static bool isInitialized();

    // Loads libmpv on first use; throws MpvError when it cannot be loaded or used.
    static std::unique_ptr<MpvPlayer> createPlayer(MpvPlayer::Output output = MpvPlayer::Output::Render);

    // The program keeps players back until its first frame is shown, so that loading the library
    // does not delay it: holdPlayers() before the shell loads, releasePlayers() once it is shown.
    static void holdPlayers();
    static void releasePlayers();
    static bool arePlayersHeld();
    // Ends when players are no longer held, or after `limit`.
    static QCoro::Task<void> playersReleased(std::chrono::milliseconds limit);
};
