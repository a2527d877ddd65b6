#include "sound_player.h"

#include "app/timings.h"
#include "utils/asset_stream.h"
#include "utils/logging.h"
#include "utils/media_kit_utils.h"

#include <QCoroSignal>
#include <QFile>

#include <mpv/client.h>

#include <utility>

ZERLITH_LOGGER(lcSound, "sound")

// What one play() waits for: emitted once, when its sound has started or cannot start. It lives
// in the waiting coroutine, so the wait ends (at the latest at its time limit) even when the
// player is destroyed first.
class PendingStart : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    void settled(bool started);
};

SoundPlayer::SoundPlayer(QObject *parent)
    : QObject(parent)
{
}

SoundPlayer::~SoundPlayer()
{
    if (!m_player)
        return;
    // Once this returns, mpv no longer calls wakeUp(); events it already queued for this object
    // are dropped with it.
    mpv_set_wakeup_callback(m_player->handle(), nullptr, nullptr);
    settleStart(false);
}

bool SoundPlayer::ensurePlayer()
{
    if (m_player || m_playerFailed)
        return bool(m_player);
    try {
        m_player = MediaKitUtils::createPlayer(MpvPlayer::Output::Headless);
    } catch (const MpvError &error) {
        qCWarning(lcSound) << "no sound player:" << error.what();
        m_playerFailed = true;
        return false;
    }
    m_player->setProperty(QStringLiteral("vid"), QStringLiteral("no"));
    m_player->setProperty(QStringLiteral("audio-display"), QStringLiteral("no"));
    // Without an audio device mpv would give up on the file; this way it plays to no output.
    m_player->setProperty(QStringLiteral("audio-fallback-to-null"), QStringLiteral("yes"));
    m_player->setProperty(QStringLiteral("audio-client-name"), QStringLiteral("Zerlith"));

    const int installed = AssetStream::install(m_player->handle());
    if (installed < 0)
        qCWarning(lcSound) << "cannot read bundled sounds:" << mpv_error_string(installed);
    mpv_set_wakeup_callback(m_player->handle(), &SoundPlayer::wakeUp, this);
    return true;
}

QCoro::Task<bool> SoundPlayer::play(const QString &assetName)
{
    settleStart(false);
    const quint64 request = ++m_requests;
    const QPointer guard(this);
    if (MediaKitUtils::arePlayersHeld()) {
        co_await MediaKitUtils::playersReleased(Timings::current().introSoundStartLimit);
        // Gone, stopped or replaced by a newer play() meanwhile.
        if (!guard || request != m_requests)
            co_return false;
    }
    if (!ensurePlayer())
        co_return false;
    if (!QFile::exists(AssetStream::resourcePath(assetName))) {
        qCDebug(lcSound) << "no bundled sound" << assetName;
        co_return false;
    }

    const int64_t entry = m_player->loadFile(AssetStream::url(assetName));
    if (entry < 0) {
        qCDebug(lcSound) << "cannot load sound" << assetName << mpv_error_string(int(entry));
        co_return false;
    }
    m_loadedEntry = entry;
    m_pendingEntry = entry;

    PendingStart start;
    m_pendingStart = &start;
    const auto limit = Timings::current().introSoundStartLimit;
    const auto started = co_await qCoro(&start, &PendingStart::settled, limit);
    if (!guard)
        co_return false;
    if (!started) {
        qCDebug(lcSound) << "sound" << assetName << "has not started within" << limit.count() << "ms";
        co_return false;
    }
    co_return *started;
}

void SoundPlayer::stop()
{
    ++m_requests;
    settleStart(false);
    setPlaying(false);
    if (m_player)
        m_player->command({QStringLiteral("stop")});
}

void SoundPlayer::wakeUp(void *context)
{
    // Called on one of mpv's threads.
    QMetaObject::invokeMethod(static_cast<SoundPlayer *>(context), &SoundPlayer::drainEvents, Qt::QueuedConnection);
}

void SoundPlayer::drainEvents()
{
    while (m_player) {
        const mpv_event *event = mpv_wait_event(m_player->handle(), 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
    }
}

void SoundPlayer::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_START_FILE:
        m_currentEntry = static_cast<const mpv_event_start_file *>(event.data)->playlist_entry_id;
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        if (m_currentEntry != m_loadedEntry)
            break;
        setPlaying(true);
        if (m_currentEntry == m_pendingEntry)
            settleStart(true);
        break;
    case MPV_EVENT_END_FILE: {
        const auto *end = static_cast<const mpv_event_end_file *>(event.data);
        if (end->playlist_entry_id == m_currentEntry)
            setPlaying(false);
        if (end->playlist_entry_id != m_pendingEntry)
            break;
        if (end->reason == MPV_END_FILE_REASON_ERROR)
            qCDebug(lcSound) << "sound did not start:" << mpv_error_string(end->error);
        settleStart(false);
        break;
    }
    default:
        break;
    }
}

void SoundPlayer::settleStart(bool started)
{
    m_pendingEntry = 0;
    if (const QPointer<PendingStart> start = std::exchange(m_pendingStart, nullptr))
        Q_EMIT start->settled(started);
}

void SoundPlayer::setPlaying(bool playing)
{
    if (m_playing == playing)
        return;
    m_playing = playing;
    Q_EMIT playingChanged();
}

#include "sound_player.moc"
