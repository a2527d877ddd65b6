#pragma once

#include <QCoroTask>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class MpvPlayer;
class PlayerWait;
struct mpv_event;
struct mpv_event_hook;

// One audio or subtitle entry as the player announces it.
struct PlayerTrack {
    QString id; // "auto", "no" or mpv's track id
    std::optional<QString> title;
    std::optional<QString> language;

    bool operator==(const PlayerTrack &) const = default;
};

// The player's track lists; each begins with the pseudo-entries "auto" and "no".
struct PlayerTracks {
    QList<PlayerTrack> audio;
    QList<PlayerTrack> subtitle;

    bool operator==(const PlayerTracks &) const = default;
};

// A request header that the player sends with every request for the stream.
using HttpHeaders = QList<QPair<QString, QString>>;

// What kept a stream from playing, as far as the player can tell.
enum class PlayerFailure {
    other,
    // The server says the file is not there (HTTP 404 or 410).
    linkGone,
    // The server could not be reached, the connection broke, or nothing came in time.
    network,
    // What came is no video the player can play: no known format, no picture, no decoder.
    unsupportedFormat,
    // The player went first.
    closed,
};

// A failure of open(): `failure` says what happened, what() says it to the log.
class PlayerError : public std::runtime_error
{
public:
    PlayerError(PlayerFailure failure, const QString &text)
        : std::runtime_error(text.toStdString())
        , m_failure(failure)
    {
    }

    PlayerFailure failure() const { return m_failure; }

private:
    PlayerFailure m_failure;
};

// The video player of one player screen, over one libmpv handle drawn by a VideoView. Every
// signal and property change arrives on the GUI thread: mpv's wake-up only queues a call here,
// and its events are drained here.
class Player : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player controller")

    Q_PROPERTY(bool playing READ isPlaying NOTIFY playingChanged)
    Q_PROPERTY(bool buffering READ isBuffering NOTIFY bufferingChanged)
    Q_PROPERTY(bool waiting READ isWaiting NOTIFY waitingChanged)
    Q_PROPERTY(bool paused READ isPaused NOTIFY pausedChanged)
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(int width READ width NOTIFY sizeChanged)
    Q_PROPERTY(int height READ height NOTIFY sizeChanged)
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(QString subtitleText READ subtitleText NOTIFY subtitleTextChanged)
    Q_PROPERTY(bool videoOutputReady READ isVideoOutputReady NOTIFY videoOutputReadyChanged)
    Q_PROPERTY(bool endReached READ isEndReached NOTIFY endReachedChanged)

public:
    // Takes over a handle made by MediaKitUtils::createPlayer().
    explicit Player(std::unique_ptr<MpvPlayer> mpv, QObject *parent = nullptr);
    ~Player() override;

    // Opens `url` with these request headers and starts playback, `startAt` seconds into it.
    // Waits for the video output first (mpv drops the video track of a file loaded before it),
    // then for the file to load, for at most the network inactivity time-out. Throws PlayerError
    // when the file cannot be loaded in that time, has no picture, or the player goes first.
    QCoro::Task<void> open(QString url, HttpHeaders headers, double startAt = 0);

    void setHardwareDecoding(bool enabled);

    // At the end of the file, play starts again from the beginning.
    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void playOrPause();
    Q_INVOKABLE void seek(double seconds);
    // Ends what is playing; the picture, tracks and clock go with it.
    void stop();

    // Chooses the audio track of each file from its tracks once it is open, before its decoders
    // start: the id to play, or none for mpv's own choice. Chosen then, the track needs no switch,
    // and a switch right at the start of a stream can hold it at its first frame.
    using AudioChooser = std::function<std::optional<QString>(const PlayerTracks &tracks)>;
    void setAudioChooser(AudioChooser chooser) { m_audioChooser = std::move(chooser); }

    // Select by id from the current lists; mpv's error code (< 0: refused at once).
    int selectAudioTrack(const QString &id);
    int selectSubtitleTrack(const QString &id);

    // Stops playback and lets go of mpv. Afterwards the player answers nothing and reports nothing.
    void dispose();
    bool isDisposed() const { return !m_mpv; }

    // For the video view: the handle it draws, shared so that its render context is freed before
    // the handle is destroyed. Empty once disposed.
    std::shared_ptr<MpvPlayer> sharedHandle() const { return m_mpv; }
    void setVideoOutputReady(bool ready);
    bool isVideoOutputReady() const { return m_videoOutputReady; }

    bool isPlaying() const { return m_fileLoaded && !m_paused; }
    bool isBuffering() const { return m_buffering; }
    // The file is loaded and its picture waits for data: mpv waits for its cache to fill, or no
    // frame has come since the file started or since the last seek.
    bool isWaiting() const { return m_waiting; }
    // What the server's answers and the connection said since the file started, if they said
    // anything that tells a failure apart (a 404, a refused or timed-out connection, a picture
    // without a decoder).
    std::optional<PlayerFailure> streamTrouble() const { return m_trouble; }
    bool isPaused() const { return m_paused; }
    // The end of the file keeps the last frame, the position and the duration.
    bool isEndReached() const { return m_endReached; }
    double position() const { return m_position; }
    double duration() const { return m_duration; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    double volume() const { return m_volume; }
    void setVolume(double volume);
    QString subtitleText() const { return m_subtitleText; }
    const PlayerTracks &tracks() const { return m_tracks; }

Q_SIGNALS:
    void playingChanged(bool playing);
    void bufferingChanged(bool buffering);
    void waitingChanged();
    // The position moved or data for the stream came in.
    void progressed();
    void pausedChanged();
    void positionChanged(double seconds);
    void durationChanged(double seconds);
    void sizeChanged();
    void volumeChanged();
    void subtitleTextChanged();
    void videoOutputReadyChanged();
    void endReachedChanged(bool reached);
    void tracksChanged();
    // A file that had loaded stopped on an error: what happened, and mpv's description for the
    // log. A file that cannot be loaded is told by open() instead.
    void errorOccurred(PlayerFailure failure, const QString &error);
    void disposed();

private:
    static void wakeUp(void *context);
    void drainEvents();
    void handleEvent(const mpv_event &event);
    void handleProperty(quint64 id, const QVariant &value);
    void chooseTracks(const mpv_event_hook &hook);
    void settleWaits(PlayerFailure failure, const QString &error, bool onlyOutputWaits);
    // A file's end, told once the drain of mpv's events is through.
    struct PendingEnd {
        qint64 entry = -1;
        int error = 0;
        int reason = 0;
        std::optional<PlayerFailure> trouble;
    };

    void endFile(const mpv_event &event);
    void reportEnds();
    void fileLoaded();
    void noteLogMessage(const mpv_event &event);
    void noteCacheState(const QVariant &state);
    // What a file's end on an error was; `loading`: the file of the waiting open().
    PlayerFailure failureOf(const PendingEnd &end, bool loading) const;
    // The log's text of a file's end on an error.
    QString failureText(int error, int reason, bool loading) const;
    void settleLoad(PlayerFailure failure, const QString &error);
    void updatePlaying(bool wasPlaying);
    void setAwaitingFrame(bool awaiting);
    void updateWaiting();

    std::shared_ptr<MpvPlayer> m_mpv;
    QList<QPointer<PlayerWait>> m_outputWaits;
    QPointer<PlayerWait> m_loadWait;
    qint64 m_loadEntry = -1;
    qint64 m_currentEntry = -1;
    bool m_videoOutputReady = false;
    bool m_fileLoaded = false;
    bool m_paused = false;
    bool m_buffering = false;
    bool m_endReached = false;
    bool m_awaitingFrame = false;
    bool m_waiting = false;
    std::optional<PlayerFailure> m_trouble;
    QList<PendingEnd> m_pendingEnds;
    // The demuxer's cache as last seen: its end (seconds) and the bytes it holds ahead.
    QVariant m_cacheEnd;
    QVariant m_cacheBytes;
    // Started by every open(), read only while that open waits.
    QElapsedTimer m_loadTime;
    QTimer m_loadDeadline;
    double m_position = 0;
    double m_duration = 0;
    int m_width = 0;
    int m_height = 0;
    double m_volume = 100;
    QString m_subtitleText;
    PlayerTracks m_tracks;
    AudioChooser m_audioChooser;
};
