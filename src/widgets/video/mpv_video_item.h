#pragma once

#include <QQuickFramebufferObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

class MpvPlayer;
struct MpvFrameRelay;

// The one item that draws an mpv handle, through libmpv's render API, into the scene graph; the
// player's video and the sign-up background are both made of it. A derived item says which handle
// to draw (drawnHandle(), read at every sync) and calls update() when that changes.
//
// The render context is made once per handle on the render thread, when the item gets its
// framebuffer (or at the first render after a handle is given later), and announced by
// renderContextReady(): a file loaded before it would lose its video track, so the item must be
// visible (it may be covered) before anything plays. mpv's redraw requests only queue an update()
// on the GUI thread. The renderer keeps a share of the handle as long as its context, so the
// context is always freed on the render thread before the handle is destroyed.
class MpvVideoItem : public QQuickFramebufferObject
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit MpvVideoItem(QQuickItem *parent = nullptr);
    ~MpvVideoItem() override;

    Renderer *createRenderer() const final;

Q_SIGNALS:
    // A render context exists for the handle now drawn; given again for each new handle.
    void renderContextReady();
    // A picture was drawn; `newFrame`: one mpv had ready, not a repaint of the last.
    void frameDrawn(bool newFrame);

protected:
    // The handle to draw, or none. Called on the render thread while the GUI thread waits.
    virtual std::shared_ptr<MpvPlayer> drawnHandle() const = 0;

private:
    friend class MpvVideoRenderer;

    // Shared with the renderer, which lives on the render thread and may outlast the item.
    std::shared_ptr<MpvFrameRelay> m_relay;
};
