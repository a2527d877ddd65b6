#pragma once

#include "services/series/episode_service.h"
#include "services/series/season_service.h"

#include <QCoroTask>
#include <QString>
#include <QVariantMap>

class PocketBaseClient;

// A series' watch statistics, from its derived seasons and episodes.
class SeriesService
{
public:
    explicit SeriesService(PocketBaseClient &pb);

    // "total_episodes", "watched_episodes", "available_episodes" (integers), "watch_percentage"
    // and "availability_percentage" (count / total x 100 as a real number; the integer 0 for a
    // series without episodes). Failures are raised as SeriesServiceError.
    QCoro::Task<QVariantMap> getSeriesWatchStats(QString seriesId);

private:
    SeasonService m_seasons;
    EpisodeService m_episodes;
};
