#pragma once

#include <QPointer>
#include <QQuickFramebufferObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

class Player;
struct FrameRelay;

// Draws a Player's video through libmpv's render API into the scene graph. Its render context is
// made on the render thread when the view first gets a framebuffer; the player opens a stream
// only after that (Player::videoOutputReady). The view must be visible (it may be covered) for
// that to happen.
class VideoView : public QQuickFramebufferObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(Player *player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(int framesRendered READ framesRendered NOTIFY framesRenderedChanged)

public:
    explicit VideoView(QQuickItem *parent = nullptr);
    ~VideoView() override;

    Renderer *createRenderer() const override;

    Player *player() const { return m_player; }
    void setPlayer(Player *player);

    // Video frames drawn so far (frames mpv had ready, not repaints of the same one).
    int framesRendered() const { return m_framesRendered; }

Q_SIGNALS:
    void playerChanged();
    void framesRenderedChanged();
    void firstFrameRendered();

private:
    friend class VideoRenderer;
    friend struct FrameRelay;
    void scheduleUpdate();
    void renderContextCreated();
    void frameRendered();

    QPointer<Player> m_player;
    std::shared_ptr<FrameRelay> m_relay;
    int m_framesRendered = 0;
};
