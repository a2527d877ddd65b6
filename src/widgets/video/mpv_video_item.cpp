/*
 * Connects a libmpv render context to a Qt Quick framebuffer item. The GUI-thread item creates one
 * shared MpvFrameRelay and hands it to every renderer it makes. The renderer uses it from the
 * render thread to send the item `renderContextReady()` and `frameDrawn()`, and libmpv uses it
 * from its own thread to ask for repaints. Each call crosses to the GUI thread as a queued call,
 * and the item's destructor unhooks the relay so that no later call reaches a deleted item.
 */
#include "mpv_video_item.h"

#include "utils/logging.h"
#include "utils/mpv_player.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QQuickOpenGLUtils>

#include <mpv/render_gl.h>

#include <mutex>

ZERLITH_LOGGER(lcVideo, "video")

// The way from mpv's and the render thread back to the item on the GUI thread. Callers only
// queue calls; the item clears `item` before it goes, under the lock, and calls it had queued
// go with it.
struct MpvFrameRelay {
    std::mutex mutex;
    MpvVideoItem *item = nullptr;

    // The lock is held across the check and the queuing, so the destructor cannot clear `item` in
    // between. The item is also the call's context object, so Qt drops a queued call whose item
    // has since been destroyed.
    template<typename Call>
    void post(Call call)
    {
        std::lock_guard lock(mutex);
        if (item)
            QMetaObject::invokeMethod(item, [target = item, call] { call(target); }, Qt::QueuedConnection);
    }

    // mpv's render update callback, called on one of its threads.
    static void onMpvUpdate(void *context)
    {
        static_cast<MpvFrameRelay *>(context)->post([](MpvVideoItem *item) { item->update(); });
    }
};

namespace {

// libmpv looks up OpenGL functions through this while creating its render context, which happens
// on the render thread with the scene graph's context current; with no current context it gets
// null.
void *procAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
}

} // namespace

// Lives on the render thread. Holds the handle as long as its render context.
class MpvVideoRenderer : public QQuickFramebufferObject::Renderer
{
public:
    explicit MpvVideoRenderer(std::shared_ptr<MpvFrameRelay> relay)
        : m_relay(std::move(relay))
    {
    }

    ~MpvVideoRenderer() override { release(); }

    // Runs while the GUI thread is blocked, so reading the item here is allowed. When the handle
    // changes, the old context is freed before the old handle share is dropped, and the next
    // ensureContext() builds one for the new handle.
    void synchronize(QQuickFramebufferObject *item) override
    {
        std::shared_ptr<MpvPlayer> handle = static_cast<MpvVideoItem *>(item)->drawnHandle();
        if (handle != m_handle) {
            release();
            m_handle = std::move(handle);
        }
    }

    QOpenGLFramebufferObject *createFramebufferObject(const QSize &size) override
    {
        ensureContext();
        return new QOpenGLFramebufferObject(size);
    }

    void render() override
    {
        ensureContext();
        QOpenGLFramebufferObject *fbo = framebufferObject();
        if (!m_context || !fbo)
            return;
        // Reading the update flags tells a frame mpv had ready apart from a redraw of the last
        // one; the flag is passed on in frameDrawn().
        const bool newFrame = mpv_render_context_update(m_context) & MPV_RENDER_UPDATE_FRAME;
        mpv_opengl_fbo target{int(fbo->handle()), fbo->width(), fbo->height(), 0};
        int flipY = 0;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &target}, {MPV_RENDER_PARAM_FLIP_Y, &flipY},
            {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_render(m_context, params);
        // mpv leaves its own OpenGL state behind; Qt Quick's renderer expects its state back
        // before it draws the rest of the scene.
        QQuickOpenGLUtils::resetOpenGLState();
        m_relay->post([newFrame](MpvVideoItem *item) { Q_EMIT item->frameDrawn(newFrame); });
    }

private:
    // Called from both createFramebufferObject() and render(), so a handle given after the
    // framebuffer exists still gets its context at the next render. It does nothing without a
    // handle, once a context exists, or after a failure for this handle.
    void ensureContext()
    {
        if (m_context || m_failed || !m_handle)
            return;
        mpv_opengl_init_params glInit{&procAddress, nullptr};
        int advanced = 0;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
            {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit}, {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advanced},
            {MPV_RENDER_PARAM_INVALID, nullptr}};
        const int result = mpv_render_context_create(&m_context, m_handle->handle(), params);
        if (result < 0) {
            qCCritical(lcVideo) << "cannot create the video render context:" << mpv_error_string(result);
            m_context = nullptr;
            // Not tried again for this handle.
            m_failed = true;
            return;
        }
        // The update callback is registered only after creation succeeds, and its context pointer
        // is the relay, which this renderer keeps alive through `m_relay`.
        mpv_render_context_set_update_callback(m_context, &MpvFrameRelay::onMpvUpdate, m_relay.get());
        m_relay->post([](MpvVideoItem *item) { Q_EMIT item->renderContextReady(); });
    }

    void release()
    {
        if (m_context) {
            // Once this returns mpv calls onMpvUpdate() no more.
            mpv_render_context_set_update_callback(m_context, nullptr, nullptr);
            mpv_render_context_free(m_context);
            m_context = nullptr;
        }
        // Clearing the failure flag together with the handle lets a later, different handle try
        // again.
        m_failed = false;
        m_handle.reset();
    }

    std::shared_ptr<MpvFrameRelay> m_relay;
    std::shared_ptr<MpvPlayer> m_handle;
    mpv_render_context *m_context = nullptr;
    bool m_failed = false;
};

MpvVideoItem::MpvVideoItem(QQuickItem *parent)
    : QQuickFramebufferObject(parent)
    , m_relay(std::make_shared<MpvFrameRelay>())
{
    m_relay->item = this;
}

// Once `item` is null under the lock, post() queues nothing more, whether the caller is mpv's
// thread or a renderer that outlives this item.
MpvVideoItem::~MpvVideoItem()
{
    std::lock_guard lock(m_relay->mutex);
    m_relay->item = nullptr;
}

QQuickFramebufferObject::Renderer *MpvVideoItem::createRenderer() const
{
    return new MpvVideoRenderer(m_relay);
}
