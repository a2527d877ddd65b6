#include "trailer_view.h"

#include "app/timings.h"
#include "utils/asset_stream.h"
#include "utils/logging.h"
#include "utils/media_kit_utils.h"

#include <QFile>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QQuickOpenGLUtils>
#include <QThread>
#include <QTimer>

#include <mpv/client.h>
#include <mpv/render_gl.h>

ZERLITH_LOGGER(lcTrailer, "trailer")

// Carries mpv's callbacks (made on mpv's and the render thread) to the item on the GUI thread.
class TrailerRelay : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    void eventsWaiting();
    void redrawWanted();
    void renderContextReady();
    void frameDrawn();
};

class TrailerPlayback
{
public:
    TrailerPlayback()
        : relay(new TrailerRelay)
    {
    }

    ~TrailerPlayback()
    {
        player.reset();
        // The last owner may be the renderer, on the render thread.
        if (relay->thread() == QThread::currentThread())
            delete relay;
        else
            relay->deleteLater();
    }

    std::unique_ptr<MpvPlayer> player;
    TrailerRelay *relay;
};

namespace {

void *procAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
}

void onWakeUp(void *relay)
{
    Q_EMIT static_cast<TrailerRelay *>(relay)->eventsWaiting();
}

void onRedraw(void *relay)
{
    Q_EMIT static_cast<TrailerRelay *>(relay)->redrawWanted();
}

class TrailerRenderer : public QQuickFramebufferObject::Renderer
{
public:
    explicit TrailerRenderer(std::shared_ptr<TrailerPlayback> playback)
        : m_playback(std::move(playback))
    {
    }

    ~TrailerRenderer() override
    {
        if (!m_context)
            return;
        mpv_render_context_set_update_callback(m_context, nullptr, nullptr);
        mpv_render_context_free(m_context);
    }

    QOpenGLFramebufferObject *createFramebufferObject(const QSize &size) override
    {
        if (!m_context && !m_failed)
            createContext();
        return new QOpenGLFramebufferObject(size);
    }

    void render() override
    {
        if (!m_context)
            return;
        QOpenGLFramebufferObject *target = framebufferObject();
        mpv_opengl_fbo fbo{int(target->handle()), target->width(), target->height(), 0};
        int flipY = 0;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo}, {MPV_RENDER_PARAM_FLIP_Y, &flipY},
            {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_render(m_context, params);
        QQuickOpenGLUtils::resetOpenGLState();
        Q_EMIT m_playback->relay->frameDrawn();
    }

private:
    void createContext()
    {
        if (!m_playback->player) {
            m_failed = true;
            return;
        }
        mpv_opengl_init_params glParams{&procAddress, nullptr};
        char apiType[] = MPV_RENDER_API_TYPE_OPENGL;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, apiType},
            {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glParams}, {MPV_RENDER_PARAM_INVALID, nullptr}};
        const int result = mpv_render_context_create(&m_context, m_playback->player->handle(), params);
        if (result < 0) {
            qCCritical(lcTrailer) << "no video output for the trailer:" << mpv_error_string(result);
            m_context = nullptr;
            m_failed = true;
            return;
        }
        mpv_render_context_set_update_callback(m_context, &onRedraw, m_playback->relay);
        Q_EMIT m_playback->relay->renderContextReady();
    }

    std::shared_ptr<TrailerPlayback> m_playback;
    mpv_render_context *m_context = nullptr;
    bool m_failed = false;
};

} // namespace

TrailerView::TrailerView(QQuickItem *parent)
    : QQuickFramebufferObject(parent)
    , m_playback(std::make_shared<TrailerPlayback>())
{
    TrailerRelay *relay = m_playback->relay;
    connect(relay, &TrailerRelay::eventsWaiting, this, &TrailerView::drainEvents, Qt::QueuedConnection);
    connect(relay, &TrailerRelay::redrawWanted, this, &QQuickItem::update, Qt::QueuedConnection);
    connect(relay, &TrailerRelay::renderContextReady, this, &TrailerView::onRenderContextReady, Qt::QueuedConnection);
    connect(relay, &TrailerRelay::frameDrawn, this, &TrailerView::onFrameDrawn, Qt::QueuedConnection);

    try {
        m_playback->player = MediaKitUtils::createPlayer();
    } catch (const MpvError &error) {
        qCCritical(lcTrailer) << "no trailer player:" << error.what();
        return;
    }
    MpvPlayer &player = *m_playback->player;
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
    mpv_set_wakeup_callback(player.handle(), &onWakeUp, relay);
}

TrailerView::~TrailerView()
{
    if (m_playback->player)
        mpv_set_wakeup_callback(m_playback->player->handle(), nullptr, nullptr);
}

QQuickFramebufferObject::Renderer *TrailerView::createRenderer() const
{
    return new TrailerRenderer(m_playback);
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
    if (m_playback->player)
        m_playback->player->setProperty(QStringLiteral("pause"), paused ? QStringLiteral("yes") : QStringLiteral("no"));
    Q_EMIT pausedChanged();
    setPlaying(m_loaded && m_firstFrame && !m_paused);
}

bool TrailerView::hasPlayer() const
{
    return m_playback->player != nullptr;
}

const MpvPlayer *TrailerView::player() const
{
    return m_playback->player.get();
}

void TrailerView::onRenderContextReady()
{
    m_renderContextReady = true;
    loadAsset();
}

void TrailerView::loadAsset()
{
    if (!m_playback->player || !m_renderContextReady || m_loaded || m_asset.isEmpty())
        return;
    if (!QFile::exists(AssetStream::resourcePath(m_asset))) {
        qCCritical(lcTrailer) << "no bundled video" << m_asset;
        return;
    }
    MpvPlayer &player = *m_playback->player;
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
    const auto time = m_playback->player->property(QStringLiteral("time-pos"));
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
    while (m_playback->player) {
        const mpv_event *event = mpv_wait_event(m_playback->player->handle(), 0);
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

#include "trailer_view.moc"
