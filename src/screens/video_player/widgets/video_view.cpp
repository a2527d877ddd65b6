#include "video_view.h"

#include "screens/video_player/services/player.h"

VideoView::VideoView(QQuickItem *parent)
    : MpvVideoItem(parent)
{
    connect(this, &MpvVideoItem::renderContextReady, this, &VideoView::onRenderContextReady);
    connect(this, &MpvVideoItem::frameDrawn, this, &VideoView::onFrameDrawn);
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

std::shared_ptr<MpvPlayer> VideoView::drawnHandle() const
{
    return m_player ? m_player->sharedHandle() : nullptr;
}

void VideoView::onRenderContextReady()
{
    if (m_player && !m_player->isDisposed())
        m_player->setVideoOutputReady(true);
}

void VideoView::onFrameDrawn(bool newFrame)
{
    if (!newFrame)
        return;
    ++m_framesRendered;
    Q_EMIT framesRenderedChanged();
    if (m_framesRendered == 1)
        Q_EMIT firstFrameRendered();
}
