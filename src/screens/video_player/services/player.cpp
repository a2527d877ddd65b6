#include "player.h"

#include "app/timings.h"
#include "utils/mpv_player.h"

#include <QCoroSignal>
#include <QRegularExpression>

#include <mpv/client.h>

#include <utility>

// What one open() waits for: settled once with an empty text on success, or with the reason it
// cannot go on. It lives in the waiting coroutine, so the wait ends even when the player goes.
class PlayerWait : public QObject
{
    Q_OBJECT

public:
    PlayerFailure failure = PlayerFailure::other;

Q_SIGNALS:
    void settled(const QString &error);
};

namespace {

enum PropertyId : quint64 {
    PauseId = 1,
    PausedForCacheId,
    TimePosId,
    DurationId,
    WidthId,
    HeightId,
    VolumeId,
    SubTextId,
    TrackListId,
    EofReachedId,
    DemuxerCacheStateId,
};

// The reply id of the hook that runs once a file is open, before its tracks are selected.
constexpr quint64 preloadedHookId = 1;

const QString disposedText = QStringLiteral("the player has been closed");
const QString timedOutText = QStringLiteral("no answer from the server, connection timed out");
const QString openFailedText = QStringLiteral("cannot open the stream: ");

// What a line of mpv's log (its own, or FFmpeg's network and decoder code) tells of a failure.
std::optional<PlayerFailure> troubleIn(const QString &line)
{
    static const QRegularExpression httpError(QStringLiteral("HTTP error (\\d{3})"));
    if (const auto match = httpError.match(line); match.hasMatch()) {
        const int status = match.captured(1).toInt();
        if (status == 404 || status == 410)
            return PlayerFailure::linkGone;
        return std::nullopt;
    }
    static const QRegularExpression undecodable(QStringLiteral("Failed to initialize a decoder|"
                                                               "Could not initialize video|"
                                                               "Failed to recognize file format"),
        QRegularExpression::CaseInsensitiveOption);
    if (undecodable.match(line).hasMatch())
        return PlayerFailure::unsupportedFormat;
    static const QRegularExpression network(QStringLiteral("Connection refused|Connection reset|timed out|"
                                                           "Broken pipe|Network is unreachable|No route to host|"
                                                           "Host is unreachable|Will reconnect|"
                                                           "Stream ends prematurely"),
        QRegularExpression::CaseInsensitiveOption);
    if (network.match(line).hasMatch())
        return PlayerFailure::network;
    return std::nullopt;
}

// A file gone from the server says more than a connection that broke on the way to it, and a
// picture without a decoder more than the reconnects that may follow it.
int weight(PlayerFailure failure)
{
    switch (failure) {
    case PlayerFailure::linkGone:
        return 3;
    case PlayerFailure::unsupportedFormat:
        return 2;
    case PlayerFailure::network:
        return 1;
    default:
        return 0;
    }
}

// The file has a picture of its own: a video track that is not a cover image.
bool hasPicture(const QVariant &trackList)
{
    for (const QVariant &entry : trackList.toList()) {
        const QVariantMap track = entry.toMap();
        if (track.value(QStringLiteral("type")).toString() == QLatin1String("video")
            && !track.value(QStringLiteral("albumart")).toBool())
            return true;
    }
    return false;
}

std::optional<QString> optionalText(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

PlayerTracks tracksFrom(const QVariant &trackList)
{
    PlayerTracks tracks;
    for (auto *list : {&tracks.audio, &tracks.subtitle}) {
        list->append(PlayerTrack{QStringLiteral("auto"), std::nullopt, std::nullopt});
        list->append(PlayerTrack{QStringLiteral("no"), std::nullopt, std::nullopt});
    }
    for (const QVariant &entry : trackList.toList()) {
        const QVariantMap track = entry.toMap();
        const QString type = track.value(QStringLiteral("type")).toString();
        PlayerTrack row{track.value(QStringLiteral("id")).toString(), optionalText(track, QStringLiteral("title")),
            optionalText(track, QStringLiteral("lang"))};
        if (type == QLatin1String("audio"))
            tracks.audio.append(row);
        else if (type == QLatin1String("sub"))
            tracks.subtitle.append(row);
    }
    return tracks;
}

} // namespace

Player::Player(std::unique_ptr<MpvPlayer> mpv, QObject *parent)
    : QObject(parent)
    , m_mpv(std::move(mpv))
{
    // Subtitles are drawn by the screen, from sub-text, in its own style.
    m_mpv->setProperty(QStringLiteral("sub-visibility"), QStringLiteral("no"));
    m_mpv->setProperty(QStringLiteral("audio-client-name"), QStringLiteral("Zerlith"));
    // A machine without an audio device still plays the picture.
    m_mpv->setProperty(QStringLiteral("audio-fallback-to-null"), QStringLiteral("yes"));
    // The end of the file pauses on its last frame, with the file still loaded.
    m_mpv->setProperty(QStringLiteral("keep-open"), QStringLiteral("yes"));

    const std::pair<PropertyId, const char *> observed[] = {{PauseId, "pause"}, {PausedForCacheId, "paused-for-cache"},
        {TimePosId, "time-pos"}, {DurationId, "duration"}, {WidthId, "dwidth"}, {HeightId, "dheight"},
        {VolumeId, "volume"}, {SubTextId, "sub-text"}, {TrackListId, "track-list"}, {EofReachedId, "eof-reached"},
        {DemuxerCacheStateId, "demuxer-cache-state"}};
    for (const auto &[id, name] : observed)
        m_mpv->observeProperty(id, QString::fromLatin1(name));
    mpv_hook_add(m_mpv->handle(), preloadedHookId, "on_preloaded", 0);
    // The end of a file says only that loading failed; its log says what the server answered.
    mpv_request_log_messages(m_mpv->handle(), "warn");
    mpv_set_wakeup_callback(m_mpv->handle(), &Player::wakeUp, this);

    // How far an open has got cannot be seen from here, and mpv asks a stalled server for the file
    // again for each format it tries, waiting the whole time-out each time: the open as a whole
    // gets that long.
    m_loadDeadline.setSingleShot(true);
    connect(&m_loadDeadline, &QTimer::timeout, this, [this] {
        if (!m_loadWait)
            return;
        stop();
        settleLoad(PlayerFailure::network, openFailedText + timedOutText);
    });
}

Player::~Player()
{
    dispose();
}

QCoro::Task<void> Player::open(QString url, HttpHeaders headers, double startAt)
{
    if (!m_mpv)
        throw PlayerError(PlayerFailure::closed, disposedText);
    if (!m_videoOutputReady) {
        PlayerWait output;
        m_outputWaits.append(&output);
        const QString error = co_await qCoro(&output, &PlayerWait::settled);
        // An error means the player is gone or going: touch nothing of it.
        if (!error.isEmpty())
            throw PlayerError(output.failure, error);
    }

    QStringList fields;
    for (const auto &[name, value] : headers) {
        fields.append(name + QStringLiteral(": ") + value);
        if (name.compare(QLatin1String("User-Agent"), Qt::CaseInsensitive) == 0)
            m_mpv->setProperty(QStringLiteral("user-agent"), value);
    }
    m_mpv->setNodeProperty(QStringLiteral("http-header-fields"), fields);
    // A server that sends nothing for this long fails the read, as the program's requests do.
    const auto timeout = Timings::current().networkInactivityTimeout;
    m_mpv->setProperty(QStringLiteral("network-timeout"), QString::number(timeout.count() / 1000.0, 'f', 3));
    m_mpv->setProperty(QStringLiteral("pause"), QStringLiteral("no"));
    // Every open says where it starts: the option stays set for the files after it.
    m_mpv->setProperty(
        QStringLiteral("start"), startAt > 0 ? QString::number(startAt, 'f', 3) : QStringLiteral("none"));

    m_loadTime.start();
    const qint64 entry = m_mpv->loadFile(url);
    if (entry < 0)
        throw PlayerError(PlayerFailure::other, openFailedText + QString::fromUtf8(mpv_error_string(int(entry))));

    if (const QPointer<PlayerWait> previous = std::exchange(m_loadWait, nullptr))
        Q_EMIT previous->settled(QStringLiteral("another stream was opened"));
    PlayerWait load;
    m_loadWait = &load;
    m_loadEntry = entry;
    m_loadDeadline.start(timeout);
    const QString error = co_await qCoro(&load, &PlayerWait::settled);
    if (!error.isEmpty())
        throw PlayerError(load.failure, error);
}

void Player::setHardwareDecoding(bool enabled)
{
    if (m_mpv)
        m_mpv->setProperty(QStringLiteral("hwdec"), enabled ? QStringLiteral("auto-safe") : QStringLiteral("no"));
}

void Player::play()
{
    if (!m_mpv)
        return;
    if (m_endReached)
        seek(0);
    m_mpv->setProperty(QStringLiteral("pause"), QStringLiteral("no"));
}

void Player::pause()
{
    if (m_mpv)
        m_mpv->setProperty(QStringLiteral("pause"), QStringLiteral("yes"));
}

void Player::playOrPause()
{
    if (m_paused)
        play();
    else
        pause();
}

void Player::seek(double seconds)
{
    if (m_mpv)
        m_mpv->commandAsync(0, {QStringLiteral("seek"), QString::number(seconds, 'f', 3), QStringLiteral("absolute")});
}

void Player::stop()
{
    if (m_mpv)
        m_mpv->command({QStringLiteral("stop")});
}

int Player::selectAudioTrack(const QString &id)
{
    if (!m_mpv)
        return MPV_ERROR_UNINITIALIZED;
    return m_mpv->setProperty(QStringLiteral("aid"), id);
}

int Player::selectSubtitleTrack(const QString &id)
{
    if (!m_mpv)
        return MPV_ERROR_UNINITIALIZED;
    return m_mpv->setProperty(QStringLiteral("sid"), id);
}

void Player::setVolume(double volume)
{
    if (m_mpv)
        m_mpv->setProperty(QStringLiteral("volume"), QString::number(volume, 'f', 1));
}

void Player::dispose()
{
    if (!m_mpv)
        return;
    // After this returns mpv calls wakeUp() no more; calls it already queued are dropped with
    // this object or find no handle.
    mpv_set_wakeup_callback(m_mpv->handle(), nullptr, nullptr);
    m_mpv->command({QStringLiteral("stop")});
    // The video view may still hold the handle; it frees its render context first, then lets go.
    const std::shared_ptr<MpvPlayer> mpv = std::exchange(m_mpv, nullptr);
    m_pendingEnds.clear();
    settleWaits(PlayerFailure::closed, disposedText, false);
    Q_EMIT disposed();
}

void Player::setVideoOutputReady(bool ready)
{
    if (m_videoOutputReady == ready)
        return;
    m_videoOutputReady = ready;
    Q_EMIT videoOutputReadyChanged();
    if (ready)
        settleWaits(PlayerFailure::other, QString(), true);
}

void Player::wakeUp(void *context)
{
    // Called on one of mpv's threads.
    QMetaObject::invokeMethod(static_cast<Player *>(context), &Player::drainEvents, Qt::QueuedConnection);
}

void Player::drainEvents()
{
    const QPointer guard(this);
    while (guard && m_mpv) {
        const mpv_event *event = mpv_wait_event(m_mpv->handle(), 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
    }
    // mpv hands out its log lines after its other events: a file's end is told once the lines
    // logged before it have been read.
    if (guard && m_mpv)
        reportEnds();
}

void Player::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto *property = static_cast<const mpv_event_property *>(event.data);
        QVariant value;
        if (property->format == MPV_FORMAT_NODE)
            value = MpvPlayer::toVariant(*static_cast<const mpv_node *>(property->data));
        handleProperty(event.reply_userdata, value);
        break;
    }
    case MPV_EVENT_START_FILE:
        m_currentEntry = static_cast<const mpv_event_start_file *>(event.data)->playlist_entry_id;
        m_trouble.reset();
        m_cacheEnd.clear();
        m_cacheBytes.clear();
        setAwaitingFrame(true);
        break;
    case MPV_EVENT_FILE_LOADED:
        fileLoaded();
        break;
    case MPV_EVENT_SEEK:
        setAwaitingFrame(true);
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        setAwaitingFrame(false);
        break;
    case MPV_EVENT_LOG_MESSAGE:
        noteLogMessage(event);
        break;
    case MPV_EVENT_END_FILE:
        endFile(event);
        break;
    case MPV_EVENT_HOOK:
        if (event.reply_userdata == preloadedHookId)
            chooseTracks(*static_cast<const mpv_event_hook *>(event.data));
        break;
    default:
        break;
    }
}

void Player::fileLoaded()
{
    const bool opening = m_currentEntry == m_loadEntry && m_loadWait;
    if (opening) {
        m_loadDeadline.stop();
        // A file with sound and no picture (or only a cover image) is not a film.
        if (!hasPicture(m_mpv->nodeProperty(QStringLiteral("track-list")).value_or(QVariant()))) {
            stop();
            settleLoad(PlayerFailure::unsupportedFormat, openFailedText + QStringLiteral("no video in the file"));
            return;
        }
    }
    const bool wasPlaying = isPlaying();
    m_fileLoaded = true;
    updatePlaying(wasPlaying);
    updateWaiting();
    if (opening)
        settleLoad(PlayerFailure::other, QString());
}

void Player::noteLogMessage(const mpv_event &event)
{
    // The lines can hold the stream's address: they are read here and never passed on.
    const auto *message = static_cast<const mpv_event_log_message *>(event.data);
    const auto trouble = troubleIn(QString::fromUtf8(message->text));
    if (!trouble)
        return;
    const auto add = [&trouble](std::optional<PlayerFailure> &known) {
        if (!known || weight(*trouble) > weight(*known))
            known = trouble;
    };
    add(m_trouble);
    for (auto &end : m_pendingEnds)
        add(end.trouble);
}

void Player::noteCacheState(const QVariant &state)
{
    const QVariantMap cache = state.toMap();
    const QVariant end = cache.value(QStringLiteral("cache-end"));
    const QVariant bytes = cache.value(QStringLiteral("fw-bytes"));
    if (end == m_cacheEnd && bytes == m_cacheBytes)
        return;
    m_cacheEnd = end;
    m_cacheBytes = bytes;
    Q_EMIT progressed();
}

void Player::chooseTracks(const mpv_event_hook &hook)
{
    // mpv waits for this answer before it goes on with the file: it is always given. Each file
    // gets a choice of its own; one without a chosen track is left to mpv.
    std::optional<QString> audio;
    if (m_audioChooser) {
        if (const auto trackList = m_mpv->nodeProperty(QStringLiteral("track-list")))
            audio = m_audioChooser(tracksFrom(*trackList));
    }
    m_mpv->setProperty(QStringLiteral("aid"), audio.value_or(QStringLiteral("auto")));
    mpv_hook_continue(m_mpv->handle(), hook.id);
}

void Player::endFile(const mpv_event &event)
{
    const auto *end = static_cast<const mpv_event_end_file *>(event.data);
    if (end->playlist_entry_id == m_currentEntry) {
        const bool wasPlaying = isPlaying();
        m_fileLoaded = false;
        m_awaitingFrame = false;
        updatePlaying(wasPlaying);
        updateWaiting();
    }
    m_pendingEnds.append(PendingEnd{end->playlist_entry_id, end->error, end->reason, m_trouble});
}

void Player::reportEnds()
{
    // Who hears of an end may close the player before the next one is told.
    const QPointer guard(this);
    for (const PendingEnd &end : std::exchange(m_pendingEnds, {})) {
        if (!guard || !m_mpv)
            return;
        const bool failed = end.reason == MPV_END_FILE_REASON_ERROR || end.reason == MPV_END_FILE_REASON_REDIRECT;
        // A file that never loaded is the waiting open()'s failure; one that had loaded stopped on
        // an error while it played.
        const bool loading = end.entry == m_loadEntry && m_loadWait;
        const QString error = failed ? failureText(end.error, end.reason, loading) : QString();
        if (loading) {
            m_loadDeadline.stop();
            if (failed)
                settleLoad(failureOf(end, true), openFailedText + error);
            else
                settleLoad(
                    end.trouble.value_or(PlayerFailure::other), QStringLiteral("the stream ended before it loaded"));
        } else if (failed) {
            Q_EMIT errorOccurred(failureOf(end, false), error);
        }
    }
}

PlayerFailure Player::failureOf(const PendingEnd &end, bool loading) const
{
    const int error = end.error;
    const int reason = end.reason;
    if (reason == MPV_END_FILE_REASON_REDIRECT)
        return PlayerFailure::unsupportedFormat;
    const auto timeout = Timings::current().networkInactivityTimeout;
    const bool waited = loading && m_loadTime.elapsed() >= timeout.count();
    if (waited && (error == MPV_ERROR_UNKNOWN_FORMAT || error == MPV_ERROR_LOADING_FAILED))
        return PlayerFailure::network;
    if (end.trouble)
        return *end.trouble;
    switch (error) {
    case MPV_ERROR_UNKNOWN_FORMAT:
    case MPV_ERROR_NOTHING_TO_PLAY:
        return PlayerFailure::unsupportedFormat;
    default:
        return PlayerFailure::other;
    }
}

QString Player::failureText(int error, int reason, bool loading) const
{
    // Only reached if mpv followed a playlist after all; what it would play next is not ours.
    if (reason == MPV_END_FILE_REASON_REDIRECT)
        return QStringLiteral("unsupported stream (a playlist)");
    // mpv gives up on a read after the network time-out without saying so: the open then fails
    // as if the file were unreadable. An open that failed that long after it began was a server
    // that stopped answering. The clock is the open's own: it says nothing about a file that
    // had loaded.
    const auto timeout = Timings::current().networkInactivityTimeout;
    const bool waited = loading && m_loadTime.elapsed() >= timeout.count();
    if (waited && (error == MPV_ERROR_UNKNOWN_FORMAT || error == MPV_ERROR_LOADING_FAILED))
        return timedOutText;
    if (error == MPV_ERROR_UNKNOWN_FORMAT)
        return QStringLiteral("unsupported stream (unrecognized file format)");
    return QString::fromUtf8(mpv_error_string(error));
}

void Player::handleProperty(quint64 id, const QVariant &value)
{
    switch (id) {
    case PauseId: {
        const bool wasPlaying = isPlaying();
        m_paused = value.toBool();
        Q_EMIT pausedChanged();
        updatePlaying(wasPlaying);
        break;
    }
    case PausedForCacheId:
        if (m_buffering != value.toBool()) {
            m_buffering = value.toBool();
            Q_EMIT bufferingChanged(m_buffering);
            updateWaiting();
        }
        break;
    // Both are unavailable before a file plays and after it is gone: they keep their last value.
    case TimePosId:
        if (value.isValid()) {
            m_position = value.toDouble();
            Q_EMIT positionChanged(m_position);
            Q_EMIT progressed();
        }
        break;
    case DurationId:
        if (value.isValid()) {
            m_duration = value.toDouble();
            Q_EMIT durationChanged(m_duration);
        }
        break;
    case EofReachedId:
        if (m_endReached != value.toBool()) {
            m_endReached = value.toBool();
            Q_EMIT endReachedChanged(m_endReached);
            updateWaiting();
        }
        break;
    case DemuxerCacheStateId:
        noteCacheState(value);
        break;
    case WidthId:
        m_width = value.toInt();
        Q_EMIT sizeChanged();
        break;
    case HeightId:
        m_height = value.toInt();
        Q_EMIT sizeChanged();
        break;
    case VolumeId:
        m_volume = value.isValid() ? value.toDouble() : m_volume;
        Q_EMIT volumeChanged();
        break;
    case SubTextId:
        if (m_subtitleText != value.toString()) {
            m_subtitleText = value.toString();
            Q_EMIT subtitleTextChanged();
        }
        break;
    case TrackListId:
        m_tracks = tracksFrom(value);
        Q_EMIT tracksChanged();
        break;
    default:
        break;
    }
}

void Player::settleLoad(PlayerFailure failure, const QString &error)
{
    if (const QPointer<PlayerWait> load = std::exchange(m_loadWait, nullptr)) {
        load->failure = failure;
        Q_EMIT load->settled(error);
    }
}

void Player::settleWaits(PlayerFailure failure, const QString &error, bool onlyOutputWaits)
{
    const auto outputWaits = std::exchange(m_outputWaits, {});
    QPointer<PlayerWait> load;
    if (!onlyOutputWaits)
        load = std::exchange(m_loadWait, nullptr);
    // A waiting open() resumes inside these emits; with an error it touches nothing of ours.
    for (const auto &wait : outputWaits) {
        if (wait) {
            wait->failure = failure;
            Q_EMIT wait->settled(error);
        }
    }
    if (load) {
        load->failure = failure;
        Q_EMIT load->settled(error);
    }
}

void Player::updatePlaying(bool wasPlaying)
{
    if (isPlaying() != wasPlaying)
        Q_EMIT playingChanged(isPlaying());
}

void Player::setAwaitingFrame(bool awaiting)
{
    m_awaitingFrame = awaiting;
    updateWaiting();
}

void Player::updateWaiting()
{
    const bool waiting = m_fileLoaded && !m_endReached && (m_buffering || m_awaitingFrame);
    if (waiting == m_waiting)
        return;
    m_waiting = waiting;
    Q_EMIT waitingChanged();
}

#include "player.moc"
