#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// Loads what the TMDb detail screen shows: the detail map and a season's episodes.
class TmdbDetailService
{
public:
    static TmdbDetailService &instance();

    // TV details for the type "tv" exactly, movie details for any other.
    QCoro::Task<std::optional<QJsonObject>> loadDetailedInfo(QString mediaType, int tmdbId);
    // The season's "episodes"; empty when TMDb does not know the season.
    QCoro::Task<QList<QJsonObject>> loadEpisodes(int seriesId, int seasonNumber);
};
