#include "video_player_screen_state.h"

#include "app/timings.h"
#include "screens/video_player/controllers/video_player_controller.h"
#include "utils/app_logger.h"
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
