#include "trailer_view.h"

#include "app/timings.h"
#include "utils/asset_stream.h"
#include "utils/logging.h"
#include "utils/media_kit_utils.h"

#include <QFile>
#include <QTimer>

#include <mpv/client.h>

ZERLITH_LOGGER(lcTrailer, "trailer")

TrailerView::TrailerView(QQuickItem *parent)
    : MpvVideoItem(parent)
{
    connect(this, &MpvVideoItem::renderContextReady, this, &TrailerView::onRenderContextReady);
    connect(this, &MpvVideoItem::frameDrawn, this, &TrailerView::onFrameDrawn);

    try {
        m_player = MediaKitUtils::createPlayer();
    } catch (const MpvError &error) {
        qCCritical(lcTrailer) << "no trailer player:" << error.what();
        return;
    }
    MpvPlayer &player = *m_player;
    // A background picture: nothing is heard, and it plays without end.
    player.setProperty(QStringLiteral("aid"), QStringLiteral("no"));
    player.setProperty(QStringLiteral("loop-file"), QStringLiteral("inf"));
    player.setProperty(QStringLiteral("loop-playlist"), QStringLiteral("inf"));
    player.setProperty(QStringLiteral("keep-open"), QStringLiteral("no"));
    // Cover the whole item, cutting what does not fit, as a background does.
    player.setProperty(QStringLiteral("panscan"), QStringLiteral("1.0"));
    const int installed = AssetStream::install(player.handle());
    if (installed < 0)
        qCCritical(lcTrailer) << "cannot read bundled videos:" << mpv_error_string(installed);
    mpv_set_wakeup_callback(player.handle(), &TrailerView::wakeUp, this);
}

TrailerView::~TrailerView()
{
    // After this returns mpv calls wakeUp() no more; the calls it queued go with this item. The
    // renderer frees its render context before the handle goes.
    if (m_player)
        mpv_set_wakeup_callback(m_player->handle(), nullptr, nullptr);
}

void TrailerView::wakeUp(void *view)
{
    QMetaObject::invokeMethod(static_cast<TrailerView *>(view), &TrailerView::drainEvents, Qt::QueuedConnection);
}

void TrailerView::setAsset(const QString &asset)
{
    if (asset == m_asset)
        return;
    m_asset = asset;
    Q_EMIT assetChanged();
    m_loaded = false;
    loadAsset();
}

void TrailerView::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    if (m_player)
        m_player->setProperty(QStringLiteral("pause"), paused ? QStringLiteral("yes") : QStringLiteral("no"));
    Q_EMIT pausedChanged();
    setPlaying(m_loaded && m_firstFrame && !m_paused);
}

bool TrailerView::hasPlayer() const
{
    return m_player != nullptr;
}

const MpvPlayer *TrailerView::player() const
{
    return m_player.get();
}

void TrailerView::onRenderContextReady()
{
    m_renderContextReady = true;
    loadAsset();
}

void TrailerView::loadAsset()
{
    if (!m_player || !m_renderContextReady || m_loaded || m_asset.isEmpty())
        return;
    if (!QFile::exists(AssetStream::resourcePath(m_asset))) {
        qCCritical(lcTrailer) << "no bundled video" << m_asset;
        return;
    }
    MpvPlayer &player = *m_player;
    player.setProperty(QStringLiteral("pause"), m_paused ? QStringLiteral("yes") : QStringLiteral("no"));
    const int result
        = player.command({QStringLiteral("loadfile"), AssetStream::url(m_asset), QStringLiteral("replace")});
    if (result < 0) {
        qCCritical(lcTrailer) << "cannot open" << m_asset << mpv_error_string(result);
        return;
    }
    m_loaded = true;
    qCDebug(lcTrailer) << "trailer" << m_asset << "opened";
}

void TrailerView::onFrameDrawn()
{
    if (m_firstFrame || !m_loaded)
        return;
    const auto time = m_player->property(QStringLiteral("time-pos"));
    if (!time)
        return; // nothing decoded yet: the picture is still black
    m_firstFrame = true;
    setPlaying(!m_paused);
    QTimer::singleShot(Timings::current().signupVideoDelay, this, [this] {
        m_videoReady = true;
        Q_EMIT videoReadyChanged();
    });
}

void TrailerView::drainEvents()
{
    while (m_player) {
        const mpv_event *event = mpv_wait_event(m_player->handle(), 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
    }
}

void TrailerView::handleEvent(const mpv_event &event)
{
    if (event.event_id != MPV_EVENT_END_FILE)
        return;
    const auto *end = static_cast<const mpv_event_end_file *>(event.data);
    if (end->reason == MPV_END_FILE_REASON_ERROR) {
        qCCritical(lcTrailer) << "the trailer stopped:" << mpv_error_string(end->error);
        m_loaded = false;
        setPlaying(false);
    }
}

void TrailerView::setPlaying(bool playing)
{
    if (playing == m_playing)
        return;
    m_playing = playing;
    Q_EMIT playingChanged();
}
