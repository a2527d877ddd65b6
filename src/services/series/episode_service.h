#pragma once

#include "models/episode.h"
#include "models/media.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class PocketBaseClient;

// The episodes of one season, derived from the series' episode rows of `media`, and the single
// records of `episodes`. Holds nothing between calls; failures are raised as SeriesServiceError.
class EpisodeService
{
public:
    explicit EpisodeService(PocketBaseClient &pb);

    // `seasonId` is a derived season's id: the series id, "_season_" and the number.
    QCoro::Task<QList<Episode>> getEpisodesBySeason(QString seasonId);

    // One `episodes` record; none when the backend does not know it.
    QCoro::Task<std::optional<Episode>> getEpisode(QString id);
    QCoro::Task<Episode> updateEpisode(QString id, QJsonObject fields);
    QCoro::Task<Episode> markEpisodeAsWatched(QString id);
    // Not watched, with no progress.
    QCoro::Task<Episode> markEpisodeAsUnwatched(QString id);

    // The season screen lists episode rows of `media`; these mark such a row watched, which is
    // what the statistics and the cards read.
    // The signed-in user's episode row of that id; none when there is no such row.
    QCoro::Task<std::optional<Media>> getEpisodeRow(QString id);
    QCoro::Task<Media> markEpisodeRowAsWatched(QString id);
    QCoro::Task<Media> setEpisodeRowWatched(QString id, bool watched);
    // The id of the derived season an episode row belongs to: its series header (same IMDb id
    // before the code, same type, of the same owner) and its season number; none without a header.
    QCoro::Task<std::optional<QString>> seasonIdOfRow(Media row);

    // Watch progress is a percentage from 0 to 100.
    static constexpr double watchedProgress = 100.0;

private:
    PocketBaseClient *m_pb;
};
