#pragma once

#include "screens/video_player/models/track_info.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class Player;
struct PlayerTracks;

// The audio and subtitle rows of one player, the choice of the user's preferred audio language,
// and the selections the dialogs make.
class TrackManager : public QObject
{
    Q_OBJECT

public:
    explicit TrackManager(Player *player, QObject *parent = nullptr);

    // From now on every track-list announcement is turned into rows and then `onTracksChanged` is
    // called; the player's current lists count as the first announcement. A second call only
    // replaces the callback.
    void setupTrackListeners(std::function<void()> onTracksChanged);

    void setAudioTrack(const TrackInfo &track);
    // None switches subtitles off.
    void setSubtitleTrack(const std::optional<TrackInfo> &track);

    const QList<TrackInfo> &audioTracks() const { return m_audioTracks; }
    const QList<TrackInfo> &subtitleTracks() const { return m_subtitleTracks; }
    const std::optional<TrackInfo> &currentAudioTrack() const { return m_currentAudioTrack; }
    const std::optional<TrackInfo> &currentSubtitleTrack() const { return m_currentSubtitleTrack; }

    // The row the automatic choice takes for a preferred language code, or none: the row of that
    // exact code, else, for a language of the settings, the row of its other forms (French: "fra",
    // "fre", "french" or a French title; the others: their ISO 639-2 codes or English name).
    static std::optional<TrackInfo> preferredAudioTrack(const QList<TrackInfo> &rows, const QString &preference);

private:
    std::optional<QString> chooseOnOpen(const PlayerTracks &tracks);
    void handleAnnouncement();
    void autoSelectPreferredAudioTrack();

    QPointer<Player> m_player;
    std::function<void()> m_onTracksChanged;
    bool m_listening = false;
    PlayerTracks m_lastTracks;
    bool m_hasTracks = false;
    QList<TrackInfo> m_audioTracks;
    QList<TrackInfo> m_subtitleTracks;
    std::optional<TrackInfo> m_currentAudioTrack;
    std::optional<TrackInfo> m_currentSubtitleTrack;
};
