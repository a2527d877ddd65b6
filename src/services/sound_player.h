#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>

class MpvPlayer;
class PendingStart;
struct mpv_event;

// Plays the program's short sounds (the bundled assets) on a headless mpv player. A machine
// without a usable audio device plays them silently rather than failing.
class SoundPlayer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool playing READ isPlaying NOTIFY playingChanged)

public:
    explicit SoundPlayer(QObject *parent = nullptr);
    ~SoundPlayer() override;

    // Plays a bundled asset ("open.mp3"), replacing what was playing. Gives true once playback
    // has started, false when it cannot start (unknown asset, load error, stop() or a newer play()
    // first). It never waits longer than Timings::introSoundStartLimit: then it gives false and
    // the sound may still start later.
    QCoro::Task<bool> play(const QString &assetName);

    // Stops at once; a pending play() gives false.
    void stop();

    bool isPlaying() const { return m_playing; }

Q_SIGNALS:
    void playingChanged();

private:
    // Makes the mpv player on first use; false when there is none.
    bool ensurePlayer();
    static void wakeUp(void *context);
    void drainEvents();
    void handleEvent(const mpv_event &event);
    void settleStart(bool started);
    void setPlaying(bool playing);

    std::unique_ptr<MpvPlayer> m_player;
    bool m_playerFailed = false;
    quint64 m_requests = 0; // play() and stop() calls so far
    QPointer<PendingStart> m_pendingStart;
    int64_t m_pendingEntry = 0; // playlist entry whose start m_pendingStart waits for
    int64_t m_loadedEntry = 0; // the last entry play() loaded
    int64_t m_currentEntry = 0; // the entry mpv is on
    bool m_playing = false;
};
