#include "media_kit_utils.h"

#include "app_logger.h"
#include "mpv_library.h"

#include <QCoroSignal>
#include <QObject>

#include <clocale>

namespace {

bool s_initialized = false;
bool s_held = false;

// Tells waiting players that they may be made.
class PlayerGate : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    void released();
};

// One wait for the release, owned by the waiting coroutine, so that a release or time-out that
// comes after the wait has ended reaches nothing.
class ReleaseWait : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    void released();
};

PlayerGate &gate()
{
    // Lives as long as the process.
    static auto *gate = new PlayerGate;
    return *gate;
}

} // namespace

void MediaKitUtils::ensureInitialized()
{
    if (s_initialized)
        return;
    // mpv_create() refuses to run under a numeric locale other than "C" (it parses and prints
    // numbers with the C library).
    if (!std::setlocale(LC_NUMERIC, "C")) {
        const MpvError error("cannot set the numeric locale to \"C\"");
        AppLogger::e(QStringLiteral("libmpv initialisation failed"), QString::fromUtf8(error.what()));
        throw error;
    }
    s_initialized = true;
    AppLogger::videoDebug(QStringLiteral("libmpv initialised for Windows"));
}

bool MediaKitUtils::isInitialized()
{
    return s_initialized;
}

std::unique_ptr<MpvPlayer> MediaKitUtils::createPlayer(MpvPlayer::Output output)
{
    ensureInitialized();
    try {
        MpvLibrary::require();
    } catch (const MpvError &error) {
        AppLogger::e(QStringLiteral("libmpv initialisation failed"), QString::fromUtf8(error.what()));
        throw;
    }
    return MpvPlayer::create(output);
}

void MediaKitUtils::holdPlayers()
{
    s_held = true;
}

void MediaKitUtils::releasePlayers()
{
    if (!std::exchange(s_held, false))
        return;
    Q_EMIT gate().released();
}

bool MediaKitUtils::arePlayersHeld()
{
    return s_held;
}

QCoro::Task<void> MediaKitUtils::playersReleased(std::chrono::milliseconds limit)
{
    if (!s_held)
        co_return;
    ReleaseWait wait;
    QObject::connect(&gate(), &PlayerGate::released, &wait, &ReleaseWait::released);
    co_await qCoro(&wait, &ReleaseWait::released, limit);
}

#include "media_kit_utils.moc"
