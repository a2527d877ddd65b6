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

const QString failurePrefix = QStringLiteral("Failed to initialize player: ");
const QString stoppedPrefix = QStringLiteral("Playback stopped: ");

} // namespace

VideoPlayerController::VideoPlayerController(Media media, QObject *parent)
    : QObject(parent)
    , m_media(std::move(media))
{
    try {
        m_player = new Player(MediaKitUtils::createPlayer(), this);
    } catch (const std::exception &error) {
        m_errorMessage = failurePrefix + errorText(error);
        AppLogger::e(QStringLiteral("no player"), errorText(error));
        return;
    }
    AppLogger::videoDebug(QStringLiteral("Initializing VideoPlayerController for: ") + m_media.title());
    m_stallTimer.setSingleShot(true);
    connect(&m_stallTimer, &QTimer::timeout, this,
        [this] { fail(stoppedPrefix + QStringLiteral("no answer from the server, connection timed out")); });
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
    connect(m_player, &Player::errorOccurred, this, [this](const QString &error) {
        AppLogger::e(QStringLiteral("Player error"), error);
        if (!m_disposed && !m_errorMessage)
            fail(stoppedPrefix + error);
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
    // change): a position that stands still while playing, not buffering, for as long as a
    // request may stay silent, is a failure.
    connect(m_player, &Player::positionChanged, this, [this] {
        if (m_stallTimer.isActive())
            m_stallTimer.start();
    });
    connect(m_player, &Player::playingChanged, this, &VideoPlayerController::watchProgress);
    connect(m_player, &Player::bufferingChanged, this, &VideoPlayerController::watchProgress);

    // A connection that drops for good ends the file where it dropped: an end well before the
    // duration is not the end of the film.
    connect(m_player, &Player::endReachedChanged, this, [this](bool reached) {
        const double duration = m_player->duration();
        const double margin = 2 + duration / 100;
        if (reached && m_isInitialized && !m_errorMessage && duration > 0 && m_player->position() < duration - margin)
            fail(stoppedPrefix + QStringLiteral("the stream ended early, connection lost"));
    });
}

void VideoPlayerController::watchProgress()
{
    const bool moving
        = m_player && m_isInitialized && !m_errorMessage && m_player->isPlaying() && !m_player->isBuffering();
    if (!moving) {
        m_stallTimer.stop();
    } else if (!m_stallTimer.isActive()) {
        m_stallTimer.setInterval(Timings::current().networkInactivityTimeout);
        m_stallTimer.start();
    }
}

void VideoPlayerController::fail(const QString &message)
{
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
    AppLogger::videoDebug(QStringLiteral("Starting playback of: ") + media.title());
    try {
        const StreamingMedia item = co_await StreamingService::prepareStreamingMedia(media);
        if (!self || self->m_disposed || !player)
            co_return;
        co_await player->open(item.url, item.headers);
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
    } catch (const std::exception &error) {
        // A closed screen hears nothing more.
        if (!self || self->m_disposed)
            co_return;
        fail(failurePrefix + errorText(error));
    }
}

void VideoPlayerController::retry()
{
    if (m_disposed || !m_player || !m_errorMessage)
        return;
    m_errorMessage.reset();
    m_isInitialized = false;
    Q_EMIT changed();
    initialize();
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
