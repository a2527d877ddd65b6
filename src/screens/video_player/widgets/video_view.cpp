#include "video_view.h"

#include "screens/video_player/services/player.h"
#include "utils/app_logger.h"
#include "utils/mpv_player.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>

#include <mpv/render_gl.h>

#include <mutex>

// The way from mpv's and the render thread back to the view on the GUI thread. Callers only
// queue calls; the view clears `view` before it goes, under the lock.
struct FrameRelay {
    std::mutex mutex;
    VideoView *view = nullptr;

    void post(void (VideoView::*slot)())
    {
        std::lock_guard lock(mutex);
        if (view)
            QMetaObject::invokeMethod(view, slot, Qt::QueuedConnection);
    }

    // mpv's render update callback, called on one of its threads.
    static void onMpvUpdate(void *context) { static_cast<FrameRelay *>(context)->post(&VideoView::scheduleUpdate); }
};

namespace {

void *procAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
}

} // namespace

// Lives on the render thread. Holds the handle as long as its render context, so the context is
// always freed before the handle is destroyed.
class VideoRenderer : public QQuickFramebufferObject::Renderer
{
public:
    explicit VideoRenderer(std::shared_ptr<FrameRelay> relay)
        : m_relay(std::move(relay))
    {
    }

    ~VideoRenderer() override { release(); }

    void synchronize(QQuickFramebufferObject *item) override
    {
        auto *view = static_cast<VideoView *>(item);
        std::shared_ptr<MpvPlayer> handle = view->m_player ? view->m_player->sharedHandle() : nullptr;
        if (handle != m_handle) {
            release();
            m_handle = std::move(handle);
        }
    }

    QOpenGLFramebufferObject *createFramebufferObject(const QSize &size) override
    {
        ensureContext();
        QOpenGLFramebufferObjectFormat format;
        return new QOpenGLFramebufferObject(size, format);
    }

    void render() override
    {
        ensureContext();
        QOpenGLFramebufferObject *fbo = framebufferObject();
        if (!m_context || !fbo)
            return;
        const bool newFrame = mpv_render_context_update(m_context) & MPV_RENDER_UPDATE_FRAME;
        mpv_opengl_fbo target{int(fbo->handle()), fbo->width(), fbo->height(), 0};
        int flipY = 0;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &target}, {MPV_RENDER_PARAM_FLIP_Y, &flipY},
            {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_render(m_context, params);
        QQuickOpenGLUtils::resetOpenGLState();
        if (newFrame)
            m_relay->post(&VideoView::frameRendered);
    }

private:
    void ensureContext()
    {
        if (m_context || !m_handle)
            return;
        mpv_opengl_init_params glInit{&procAddress, nullptr};
        int advanced = 0;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
            {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit}, {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advanced},
            {MPV_RENDER_PARAM_INVALID, nullptr}};
        const int result = mpv_render_context_create(&m_context, m_handle->handle(), params);
        if (result < 0) {
            m_context = nullptr;
            AppLogger::e(QStringLiteral("cannot create the video render context"),
                QString::fromUtf8(mpv_error_string(result)));
            return;
        }
        mpv_render_context_set_update_callback(m_context, &FrameRelay::onMpvUpdate, m_relay.get());
        m_relay->post(&VideoView::renderContextCreated);
    }

    void release()
    {
        if (m_context) {
            // Once this returns mpv calls onMpvUpdate() no more.
            mpv_render_context_set_update_callback(m_context, nullptr, nullptr);
            mpv_render_context_free(m_context);
            m_context = nullptr;
        }
        m_handle.reset();
    }

    std::shared_ptr<FrameRelay> m_relay;
    std::shared_ptr<MpvPlayer> m_handle;
    mpv_render_context *m_context = nullptr;
};

VideoView::VideoView(QQuickItem *parent)
    : QQuickFramebufferObject(parent)
    , m_relay(std::make_shared<FrameRelay>())
{
    m_relay->view = this;
}

VideoView::~VideoView()
{
    std::lock_guard lock(m_relay->mutex);
    m_relay->view = nullptr;
}

QQuickFramebufferObject::Renderer *VideoView::createRenderer() const
{
    return new VideoRenderer(m_relay);
}

void VideoView::setPlayer(Player *player)
{
    if (m_player == player)
        return;
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    if (m_player) {
        // The next sync lets the renderer free its context and the handle.
        connect(m_player, &Player::disposed, this, &QQuickItem::update);
        connect(m_player, &QObject::destroyed, this, &QQuickItem::update);
    }
    Q_EMIT playerChanged();
    update();
}

void VideoView::scheduleUpdate()
{
    update();
}

void VideoView::renderContextCreated()
{
    if (m_player && !m_player->isDisposed())
        m_player->setVideoOutputReady(true);
}

void VideoView::frameRendered()
{
    ++m_framesRendered;
    Q_EMIT framesRenderedChanged();
    if (m_framesRendered == 1)
        Q_EMIT firstFrameRendered();
}
