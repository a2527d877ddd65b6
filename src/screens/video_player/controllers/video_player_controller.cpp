#include "video_player_controller.h"

#include "app/timings.h"
#include "screens/video_player/services/platform_video_config.h"
#include "screens/video_player/services/player.h"
#include "screens/video_player/services/streaming_service.h"
#include "screens/video_player/services/track_manager.h"
#include "utils/app_logger.h"
#include "utils/error_text.h"
#include "utils/media_kit_utils.h"

#include <QCoroTimer>

namespace {

QVariantList rowsForQml(const QList<TrackInfo> &rows)
{
    QVariantList list;
    list.reserve(rows.size());
    for (const auto &row : rows)
        list.append(QVariant::fromValue(row));
    return list;
}

using ErrorKind = VideoPlayerController::ErrorKind;

const QString failurePrefix = QStringLiteral("Failed to initialize player: ");
const QString stoppedPrefix = QStringLiteral("Playback stopped: ");

ErrorKind kindOf(PlayerFailure failure)
{
    switch (failure) {
    case PlayerFailure::linkGone:
        return ErrorKind::linkGone;
    case PlayerFailure::network:
        return ErrorKind::network;
    case PlayerFailure::unsupportedFormat:
        return ErrorKind::unsupportedFormat;
    default:
        return ErrorKind::other;
    }
}

// What the error view says happened, after its prefix. `detail`: the preparation's own message.
QString whatHappened(ErrorKind kind, bool started, const QString &detail)
{
    switch (kind) {
    case ErrorKind::noLink:
        return detail;
    case ErrorKind::linkRefused:
        return detail + QStringLiteral(". The link no longer works.");
    case ErrorKind::linkGone:
        return QStringLiteral("the link is dead, the server no longer has this file");
    case ErrorKind::network:
        return started ? QStringLiteral("the connection to the server was lost")
                       : QStringLiteral("no connection to the server");
    case ErrorKind::unsupportedFormat:
        return QStringLiteral("this file is not a video the player can play");
    case ErrorKind::other:
    case ErrorKind::none:
        break;
    }
    return detail.isEmpty() ? QStringLiteral("the video could not be played") : detail;
}

} // namespace

VideoPlayerController::VideoPlayerController(Media media, QObject *parent)
    : QObject(parent)
    , m_media(std::move(media))
{
    try {
        m_player = new Player(MediaKitUtils::createPlayer(), this);
    } catch (const std::exception &error) {
        m_errorKind = ErrorKind::other;
        m_errorMessage = failurePrefix + QStringLiteral("the video player could not start");
        AppLogger::e(QStringLiteral("no player"), errorText(error));
        return;
    }
    AppLogger::videoDebug(QStringLiteral("Initializing VideoPlayerController for: ") + m_media.title());
    m_stallTimer.setSingleShot(true);
    connect(&m_stallTimer, &QTimer::timeout, this, [this] {
        AppLogger::e(QStringLiteral("the stream made no progress, given up"));
        fail(troubleOnTheWay(), true);
    });
    m_trackManager = new TrackManager(m_player, this);
    setupPlayerListeners();
    initializeVideoController();
}

VideoPlayerController::~VideoPlayerController()
{
    dispose();
}

void VideoPlayerController::setupPlayerListeners()
{
    connect(m_player, &Player::playingChanged, this,
        [](bool playing) { AppLogger::videoDebug(QStringLiteral("Playing: ") + (playing ? "yes" : "no")); });
    connect(m_player, &Player::bufferingChanged, this,
        [](bool buffering) { AppLogger::videoDebug(QStringLiteral("Buffering: ") + (buffering ? "yes" : "no")); });
    connect(m_player, &Player::errorOccurred, this, [this](PlayerFailure failure, const QString &error) {
        AppLogger::e(QStringLiteral("Player error"), error);
        if (!m_disposed && !m_errorMessage)
            fail(kindOf(failure), true);
    });
    connect(m_player, &Player::sizeChanged, this, [player = m_player.data()] {
        if (player->width() > 0 && player->height() > 0)
            AppLogger::videoDebug(QStringLiteral("Video size: %1x%2").arg(player->width()).arg(player->height()));
    });
    connect(m_player, &Player::durationChanged, this,
        [](double seconds) { AppLogger::videoDebug(QStringLiteral("Duration: %1s").arg(qint64(seconds))); });
    connect(m_player, &Player::positionChanged, this,
        [player = m_player.data(), lastLogged = qint64(-1)](double seconds) mutable {
            const auto whole = qint64(seconds);
            if (!player->isPlaying() || whole % 10 != 0 || whole == lastLogged)
                return;
            lastLogged = whole;
            AppLogger::videoDebug(QStringLiteral("Video position: %1s").arg(whole));
        });

    // mpv can stop reading a stream for good without a word (a connection dropped after a track
    // change), and waits for a server that went silent however long it takes, reconnecting
    // now and then: a stream that should play and makes no progress, neither in its position
    // nor in the data that comes in, for as long as a request may stay silent, is a failure.
    connect(m_player, &Player::progressed, this, [this] {
        if (m_stallTimer.isActive())
            m_stallTimer.start();
    });
    connect(m_player, &Player::playingChanged, this, &VideoPlayerController::watchProgress);
    connect(m_player, &Player::waitingChanged, this, &VideoPlayerController::watchProgress);
    connect(m_player, &Player::endReachedChanged, this, &VideoPlayerController::watchProgress);

    // A connection that drops for good ends the file where it dropped: an end well before the
    // duration is not the end of the film. Looked at once the player has read what mpv logged
    // on the way there.
    connect(
        m_player, &Player::endReachedChanged, this, [this] { checkEnd(); }, Qt::QueuedConnection);
}

void VideoPlayerController::checkEnd()
{
    if (m_disposed || !m_player || !m_player->isEndReached() || !m_isInitialized || m_errorMessage)
        return;
    const double duration = m_player->duration();
    const double margin = 2 + duration / 100;
    if (duration <= 0 || m_player->position() >= duration - margin)
        return;
    AppLogger::e(QStringLiteral("the stream ended early"));
    fail(troubleOnTheWay(), true);
}

VideoPlayerController::ErrorKind VideoPlayerController::troubleOnTheWay() const
{
    // A link that expired on the way says so when mpv asks for the rest of the file.
    const bool gone = m_player && m_player->streamTrouble() == PlayerFailure::linkGone;
    return gone ? ErrorKind::linkGone : ErrorKind::network;
}

void VideoPlayerController::watchProgress()
{
    // Buffering or not: a stalled read is buffering. A pause of the user's is not waited out,
    // but a seek's first frame is.
    const bool expecting = m_player && !m_disposed && !m_errorMessage && !m_player->isEndReached()
        && (m_player->isPlaying() || m_player->isWaiting());
    if (!expecting) {
        m_stallTimer.stop();
    } else if (!m_stallTimer.isActive()) {
        m_stallTimer.setInterval(Timings::current().networkInactivityTimeout);
        m_stallTimer.start();
    }
}

void VideoPlayerController::fail(ErrorKind kind, bool started, const QString &detail)
{
    if (started && m_player && m_player->position() > 0)
        m_resumeAt = m_player->position();
    const QString message = (started ? stoppedPrefix : failurePrefix) + whatHappened(kind, started, detail);
    m_errorKind = kind;
    m_errorMessage = message;
    m_isInitialized = false;
    m_stallTimer.stop();
    // The error view never shows over a stream that goes on playing.
    if (m_player)
        m_player->stop();
    AppLogger::e(message);
    Q_EMIT changed();
}

void VideoPlayerController::initializeVideoController()
{
    const auto configuration = PlatformVideoConfig::createVideoControllerConfiguration();
    m_player->setHardwareDecoding(configuration.enableHardwareAcceleration);
    initialize();
}

QCoro::Task<void> VideoPlayerController::initialize()
{
    const QPointer self(this);
    const QPointer<Player> player = m_player;
    const Media media = m_media;
    const quint64 attempt = ++m_attempt;
    const double resumeAt = m_resumeAt;
    AppLogger::videoDebug(QStringLiteral("Starting playback of: ") + media.title());
    try {
        const StreamingMedia item = co_await StreamingService::prepareStreamingMedia(media);
        if (!self || self->m_disposed || !player)
            co_return;
        if (resumeAt > 0)
            AppLogger::videoDebug(QStringLiteral("opening the stream at %1s").arg(qint64(resumeAt)));
        co_await player->open(item.url, item.headers, resumeAt);
        if (!self || self->m_disposed || !player)
            co_return;
        co_await QCoro::sleepFor(Timings::current().trackListenerDelay);
        // The file may have stopped on an error in the meantime, and a retry may have begun.
        if (!self || self->m_disposed || !player || self->m_errorMessage || self->m_attempt != attempt)
            co_return;
        StreamingService::logPlayerState(*player);
        m_trackManager->setupTrackListeners([this] {
            copyTracks();
            Q_EMIT changed();
        });
        m_isInitialized = true;
        watchProgress();
        Q_EMIT changed();
    } catch (const StreamingException &error) {
        // A closed screen hears nothing more.
        if (!self || self->m_disposed)
            co_return;
        const bool refused = error.reason() == StreamingException::Reason::linkRefused;
        self->fail(refused ? ErrorKind::linkRefused : ErrorKind::noLink, false, error.message());
    } catch (const PlayerError &error) {
        if (!self || self->m_disposed)
            co_return;
        AppLogger::e(QStringLiteral("the stream did not open"), errorText(error));
        self->fail(kindOf(error.failure()), false);
    } catch (const std::exception &error) {
        if (!self || self->m_disposed)
            co_return;
        AppLogger::e(QStringLiteral("the stream did not open"), errorText(error));
        self->fail(ErrorKind::other, false);
    }
}

void VideoPlayerController::retry()
{
    if (m_disposed || !m_player || !m_errorMessage)
        return;
    m_errorMessage.reset();
    m_errorKind = ErrorKind::none;
    m_isInitialized = false;
    Q_EMIT changed();
    initialize();
}

void VideoPlayerController::retryWith(const Media &media)
{
    if (m_disposed || !m_errorMessage || media.id() != m_media.id())
        return;
    m_media = media;
    retry();
}

void VideoPlayerController::copyTracks()
{
    m_audioTracks = m_trackManager->audioTracks();
    m_subtitleTracks = m_trackManager->subtitleTracks();
    m_currentAudioTrack = m_trackManager->currentAudioTrack();
    m_currentSubtitleTrack = m_trackManager->currentSubtitleTrack();
}

void VideoPlayerController::setAudioTrack(const TrackInfo &track)
{
    if (!m_trackManager)
        return;
    m_trackManager->setAudioTrack(track);
    m_currentAudioTrack = m_trackManager->currentAudioTrack();
    Q_EMIT changed();
}

void VideoPlayerController::setSubtitleTrack(const std::optional<TrackInfo> &track)
{
    if (!m_trackManager)
        return;
    m_trackManager->setSubtitleTrack(track);
    m_currentSubtitleTrack = m_trackManager->currentSubtitleTrack();
    Q_EMIT changed();
}

void VideoPlayerController::setAudioTrackAt(int index)
{
    if (index >= 0 && index < m_audioTracks.size())
        setAudioTrack(m_audioTracks.at(index));
}

void VideoPlayerController::setSubtitleTrackAt(int index)
{
    if (index < 0)
        setSubtitleTrack(std::nullopt);
    else if (index < m_subtitleTracks.size())
        setSubtitleTrack(m_subtitleTracks.at(index));
}

void VideoPlayerController::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_stallTimer.stop();
    AppLogger::videoDebug(QStringLiteral("Disposing VideoPlayerController for: ") + m_media.title());
    if (m_player) {
        try {
            m_player->dispose();
        } catch (const std::exception &error) {
            AppLogger::e(QStringLiteral("Failed to dispose the player"), errorText(error));
        }
    }
    disconnect(this, &VideoPlayerController::changed, nullptr, nullptr);
}

QVariantList VideoPlayerController::audioTrackRows() const
{
    return rowsForQml(m_audioTracks);
}

QVariantList VideoPlayerController::subtitleTrackRows() const
{
    return rowsForQml(m_subtitleTracks);
}

QString VideoPlayerController::currentAudioTrackId() const
{
    return m_currentAudioTrack ? m_currentAudioTrack->id() : QString();
}

QString VideoPlayerController::currentSubtitleTrackId() const
{
    return m_currentSubtitleTrack ? m_currentSubtitleTrack->id() : QString();
}
