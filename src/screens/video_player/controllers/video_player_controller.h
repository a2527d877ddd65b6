#pragma once

#include "models/media.h"
#include "screens/video_player/models/track_info.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class Player;
class TrackManager;

// The player of one player screen: prepares the record's stream, opens it and follows its
// tracks. States: loading (no error, not initialised), playing (initialised), failed (an error;
// retry() goes back to loading). A stream that stops on an error, or makes no progress for the
// network inactivity time-out while it should play, fails as well. Every change is announced by
// changed().
class VideoPlayerController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player screen")

    Q_PROPERTY(bool isInitialized READ isInitialized NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(ErrorKind errorKind READ errorKind NOTIFY changed)
    Q_PROPERTY(QVariantList audioTracks READ audioTrackRows NOTIFY changed)
    Q_PROPERTY(QVariantList subtitleTracks READ subtitleTrackRows NOTIFY changed)
    Q_PROPERTY(QString currentAudioTrackId READ currentAudioTrackId NOTIFY changed)
    Q_PROPERTY(QString currentSubtitleTrackId READ currentSubtitleTrackId NOTIFY changed)
    Q_PROPERTY(bool hasCurrentSubtitleTrack READ hasCurrentSubtitleTrack NOTIFY changed)
    Q_PROPERTY(Player *player READ player CONSTANT)

public:
    // What the shown error is about; the error view may offer an action that fits it.
    enum class ErrorKind {
        none,
        // The record has no link the player can open.
        noLink,
        // The debrid service no longer unlocks the stored link.
        linkRefused,
        // The file is gone from the server.
        linkGone,
        // The connection was refused, broke, or the stream made no progress.
        network,
        // What came is no video the player can play.
        unsupportedFormat,
        other,
    };
    Q_ENUM(ErrorKind)

    // Creates the player and starts the preparation and the open without waiting for them.
    explicit VideoPlayerController(Media media, QObject *parent = nullptr);
    ~VideoPlayerController() override;

    const Media &media() const { return m_media; }
    Player *player() const { return m_player; }

    bool isInitialized() const { return m_isInitialized; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    bool hasError() const { return m_errorMessage.has_value(); }
    ErrorKind errorKind() const { return m_errorKind; }

    const QList<TrackInfo> &audioTracks() const { return m_audioTracks; }
    const QList<TrackInfo> &subtitleTracks() const { return m_subtitleTracks; }
    const std::optional<TrackInfo> &currentAudioTrack() const { return m_currentAudioTrack; }
    const std::optional<TrackInfo> &currentSubtitleTrack() const { return m_currentSubtitleTrack; }

    // The action of the error view's "Retry": the whole preparation runs again, and the stream
    // opens where the failed one had got to.
    Q_INVOKABLE void retry();
    // After an error: the same record with the link that replaced the failed one, opened the way
    // retry() opens it. A record of another id is ignored.
    void retryWith(const Media &media);

    void setAudioTrack(const TrackInfo &track);
    void setSubtitleTrack(const std::optional<TrackInfo> &track);
    // For the dialogs: a row of the current lists by its position; -1 switches subtitles off.
    Q_INVOKABLE void setAudioTrackAt(int index);
    Q_INVOKABLE void setSubtitleTrackAt(int index);

    // Ends the player; nothing that was still waiting reaches this object afterwards.
    void dispose();

Q_SIGNALS:
    void changed();

private:
    void setupPlayerListeners();
    void initializeVideoController();
    QCoro::Task<void> initialize();
    void copyTracks();
    // `started`: the failure came after the file had loaded.
    void fail(ErrorKind kind, bool started, const QString &detail = {});
    void watchProgress();
    // Fails a stream whose end came well before its duration.
    void checkEnd();
    // What stopped a stream that had started: its link gone, or else the connection.
    ErrorKind troubleOnTheWay() const;

    QVariantList audioTrackRows() const;
    QVariantList subtitleTrackRows() const;
    QString currentAudioTrackId() const;
    QString currentSubtitleTrackId() const;
    bool hasCurrentSubtitleTrack() const { return m_currentSubtitleTrack.has_value(); }

    Media m_media;
    QPointer<Player> m_player;
    TrackManager *m_trackManager = nullptr;
    // Runs while the stream plays or waits for data; every progress restarts it.
    QTimer m_stallTimer;
    bool m_disposed = false;
    bool m_isInitialized = false;
    // Counts the start-ups: one that a retry overtook ends quietly.
    quint64 m_attempt = 0;
    std::optional<QString> m_errorMessage;
    ErrorKind m_errorKind = ErrorKind::none;
    // Where a retry opens the stream: where the last one that had loaded stopped.
    double m_resumeAt = 0;
    QList<TrackInfo> m_audioTracks;
    QList<TrackInfo> m_subtitleTracks;
    std::optional<TrackInfo> m_currentAudioTrack;
    std::optional<TrackInfo> m_currentSubtitleTrack;
};
