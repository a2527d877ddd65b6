#include "video_player_screen_state.h"

#include "app/app_scope.h"
#include "app/timings.h"
#include "models/media_status.h"
#include "providers/media_provider.h"
#include "screens/media_processing_service_helper.h"
#include "screens/video_player/controllers/video_player_controller.h"
#include "services/media_processing_service.h"
#include "services/pocketbase/pocketbase_service.h"
#include "utils/app_logger.h"
#include "utils/web_address.h"
#include "widgets/media/media_display.h"

VideoPlayerScreenState::VideoPlayerScreenState(QObject *parent)
    : QObject(parent)
{
}

VideoPlayerScreenState::~VideoPlayerScreenState()
{
    if (m_controller)
        m_controller->dispose();
}

void VideoPlayerScreenState::setMedia(const Media &media)
{
    if (m_media) {
        AppLogger::d(QStringLiteral("a player screen plays one record; the new one is ignored"));
        return;
    }
    m_media = media;
    m_controller = new VideoPlayerController(media, this);
    connect(m_controller, &VideoPlayerController::changed, this, &VideoPlayerScreenState::newLinkChanged);
    Q_EMIT mediaChanged();
}

QVariant VideoPlayerScreenState::mediaValue() const
{
    return m_media ? QVariant::fromValue(*m_media) : QVariant();
}

void VideoPlayerScreenState::setMediaValue(const QVariant &value)
{
    if (const auto media = MediaDisplay::fromVariant(value))
        setMedia(*media);
    else if (value.isValid())
        AppLogger::d(QStringLiteral("the player screen needs a media record"));
}

QString VideoPlayerScreenState::title() const
{
    return m_media ? m_media->title() : QString();
}

int VideoPlayerScreenState::overlayHideDelay() const
{
    return int(Timings::current().playerOverlayHide.count());
}

bool VideoPlayerScreenState::linkRefused() const
{
    return m_controller && m_controller->errorKind() == VideoPlayerController::ErrorKind::linkRefused;
}

void VideoPlayerScreenState::getNewLink()
{
    if (m_gettingNewLink || !m_media || !linkRefused())
        return;
    m_gettingNewLink = true;
    m_newLinkText = QStringLiteral("Getting a new link... This may take a few minutes.");
    Q_EMIT newLinkChanged();
    processAgain(QPointer<VideoPlayerScreenState>(this), m_media->id());
}

void VideoPlayerScreenState::endNewLink(const QString &text)
{
    m_gettingNewLink = false;
    m_newLinkText = text;
    Q_EMIT newLinkChanged();
}

QCoro::Task<void> VideoPlayerScreenState::processAgain(QPointer<VideoPlayerScreenState> self, QString mediaId)
{
    AppScope *const app = AppScope::of(self);
    const QPointer<ProviderContainer> scope = app ? &app->container() : nullptr;
    const MediaProcessingService::StatusCallback refreshLibrary = MediaProcessingServiceHelper::libraryRefresher(scope);
    // Not a coroutine: it only starts the one that plays the new link.
    const MediaProcessingService::StatusCallback onReady = [self, refreshLibrary](const QString &id) {
        refreshLibrary(id);
        playNewLink(self, id);
    };
    bool started = false;
    try {
        // The player may hold a copy made for it (an episode's): the run needs the stored record.
        const auto stored
            = co_await PocketBaseService::instance().pb().collection(QStringLiteral("media")).getOne(mediaId);
        MediaProcessingService processing;
        started = co_await processing.processMedia(Media::fromJson(stored.data()), onReady);
    } catch (const std::exception &e) {
        AppLogger::d(QStringLiteral("the record could not be processed again: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        AppLogger::d(QStringLiteral("the record could not be processed again"));
    }
    if (started && scope && scope->exists(mediaProvider))
        scope->read(mediaProvider)->refreshMedia(mediaId); // not awaited: the record is "processing" now
    if (self && !started)
        self->endNewLink(QStringLiteral("No new link could be made. Please try again later."));
}

QCoro::Task<void> VideoPlayerScreenState::playNewLink(QPointer<VideoPlayerScreenState> self, QString mediaId)
{
    try {
        const auto stored
            = co_await PocketBaseService::instance().pb().collection(QStringLiteral("media")).getOne(mediaId);
        if (!self || !self->m_media || !self->m_controller)
            co_return;
        const Media fresh = Media::fromJson(stored.data());
        const QString link = fresh.debridServiceId().value_or(QString());
        if (mediaStatus(fresh) != MediaStatus::ready || !WebAddress::isHttp(link)) {
            self->endNewLink(QStringLiteral("No new link could be made. Please try again later."));
            co_return;
        }
        // The record the player was given, with the new link: an episode keeps its title.
        const Media playing = self->m_media->copyWith([&](Media::Fields &f) {
            f.debridServiceId = link;
            f.status = fresh.status();
        });
        self->m_media = playing;
        self->endNewLink(QString());
        self->m_controller->retryWith(playing);
    } catch (...) {
        if (self)
            self->endNewLink(QStringLiteral("No new link could be made. Please try again later."));
    }
}
