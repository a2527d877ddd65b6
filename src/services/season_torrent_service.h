#pragma once

#include "services/debrid_service.h"
#include "services/torrent_files.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class UnifiedDebridService;

// The outcome of a season-pack import. A failure carries its text and 0 episodes.
struct TorrentAdditionResult {
    bool success = false;
    std::optional<QString> error;
    int episodesAdded = 0;
    std::optional<QString> torrentName; // the job's name as the debrid service gives it

    static TorrentAdditionResult failure(QString error) { return {false, std::move(error), 0, std::nullopt}; }
};

// Imports a season pack: hands the magnet link or the .torrent file to the user's debrid service,
// reads the job's file list at once, and creates one `episodes` record per video file whose name
// tells its season and episode, with TMDb's texts when the series' TMDb id is known. Never raises.
class SeasonTorrentService
{
public:
    SeasonTorrentService();
    ~SeasonTorrentService();

    // A magnet link takes precedence over the file.
    QCoro::Task<TorrentAdditionResult> addTorrentToSeason(int seasonNumber, QString seriesId,
        std::optional<QString> tmdbId, std::optional<QString> magnetLink = std::nullopt,
        std::optional<PickedFile> torrentFile = std::nullopt);

    // "4K", "1080p", "720p", "480p", "360p", else "HD".
    static QString extractQualityFromFilename(const QString &fileName);
    // Minutes: the episode's runtime, else the series' usual one, else 0.
    static int getDurationForEpisode(
        const std::optional<QJsonObject> &tmdbEpisode, const std::optional<QJsonObject> &seriesDetails);

private:
    static QCoro::Task<QList<QJsonObject>> loadTmdbEpisodes(QString tmdbId, int seasonNumber, bool &failed);

    // Shared with each running import, which keeps it while it waits.
    std::shared_ptr<UnifiedDebridService> m_debrid;
};
