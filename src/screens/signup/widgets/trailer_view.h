#pragma once

#include "widgets/video/mpv_video_item.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

struct mpv_event;

// The sign-up screens' background: a bundled video asset played in a loop on a player of its own
// and drawn through mpv's render API. The player is made with the item; the file is loaded once
// the render context exists (mpv drops the video track of a file loaded before). While `paused`,
// the picture stands still and mpv decodes nothing.
class TrailerView : public MpvVideoItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString asset READ asset WRITE setAsset NOTIFY assetChanged)
    Q_PROPERTY(bool paused READ isPaused WRITE setPaused NOTIFY pausedChanged)
    // The player exists (libmpv could make one).
    Q_PROPERTY(bool hasPlayer READ hasPlayer CONSTANT)
    // The first picture has been drawn and Timings::signupVideoDelay has passed since.
    Q_PROPERTY(bool videoReady READ isVideoReady NOTIFY videoReadyChanged)
    // mpv is playing the asset (not paused, not stopped by an error).
    Q_PROPERTY(bool playing READ isPlaying NOTIFY playingChanged)

public:
    explicit TrailerView(QQuickItem *parent = nullptr);
    ~TrailerView() override;

    QString asset() const { return m_asset; }
    void setAsset(const QString &asset);
    bool isPaused() const { return m_paused; }
    void setPaused(bool paused);
    bool hasPlayer() const;
    bool isVideoReady() const { return m_videoReady; }
    bool isPlaying() const { return m_playing; }
    // The player itself, or nullptr when libmpv could not make one.
    const MpvPlayer *player() const;

Q_SIGNALS:
    void assetChanged();
    void pausedChanged();
    void videoReadyChanged();
    void playingChanged();

protected:
    std::shared_ptr<MpvPlayer> drawnHandle() const override { return m_player; }

private:
    // mpv's wake-up, called on one of its threads.
    static void wakeUp(void *view);
    void onRenderContextReady();
    void onFrameDrawn();
    void drainEvents();
    void handleEvent(const mpv_event &event);
    void loadAsset();
    void setPlaying(bool playing);

    // Shared with the renderer, which may outlast this item.
    std::shared_ptr<MpvPlayer> m_player;
    QString m_asset;
    bool m_paused = false;
    bool m_renderContextReady = false;
    bool m_loaded = false;
    bool m_firstFrame = false;
    bool m_videoReady = false;
    bool m_playing = false;
};
