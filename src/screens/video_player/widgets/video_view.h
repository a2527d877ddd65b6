#pragma once

#include "widgets/video/mpv_video_item.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

class Player;

// Draws a Player's video. The player opens a stream only once the render context exists
// (Player::videoOutputReady); the view lets go of the handle when the player is disposed or goes.
class VideoView : public MpvVideoItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(Player *player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(int framesRendered READ framesRendered NOTIFY framesRenderedChanged)

public:
    explicit VideoView(QQuickItem *parent = nullptr);

    Player *player() const { return m_player; }
    void setPlayer(Player *player);

    // Video frames drawn so far (frames mpv had ready, not repaints of the same one).
    int framesRendered() const { return m_framesRendered; }

Q_SIGNALS:
    void playerChanged();
    void framesRenderedChanged();
    void firstFrameRendered();

protected:
    std::shared_ptr<MpvPlayer> drawnHandle() const override;

private:
    void onRenderContextReady();
    void onFrameDrawn(bool newFrame);

    QPointer<Player> m_player;
    int m_framesRendered = 0;
};
