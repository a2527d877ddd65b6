#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

class PendingStart;
class QProcess;

// Plays the program's short sounds (the bundled assets). Each sound plays in a short process of
// its own (zerlith-sound, beside the program), so that the player library is loaded only there
// for as long as the sound lasts. A machine without a usable audio device plays them silently
// rather than failing.
class SoundPlayer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool playing READ isPlaying NOTIFY playingChanged)

public:
    explicit SoundPlayer(QObject *parent = nullptr);
    ~SoundPlayer() override;

    // Plays a bundled asset ("open.mp3"), replacing what was playing. Gives true once playback
    // has started, false when it cannot start (unknown asset, load error, stop() or a newer play()
    // first). It never waits longer than Timings::introSoundStartLimit for the sound to start:
    // then it gives false and the sound's process is ended, so that it does not start late.
    QCoro::Task<bool> play(QString assetName);

    // Stops at once; a pending play() gives false.
    void stop();

    bool isPlaying() const { return m_playing; }

Q_SIGNALS:
    void playingChanged();

private:
    // The program that plays one sound: zerlith-sound beside this program, else the build tree's.
    static QString helperProgram();
    void startProcess(const QString &assetName);
    // Ends the current sound's process, if any, without waiting for it.
    void endProcess();
    void settleStart(bool started);
    void setPlaying(bool playing);

    QProcess *m_process = nullptr; // the current sound's, a child of this object
    quint64 m_requests = 0; // play() and stop() calls so far
    QPointer<PendingStart> m_pendingStart;
    bool m_playing = false;
};
