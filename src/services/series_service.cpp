#include "series_service.h"

#include "services/series/series_common.h"
#include "utils/logging.h"

ZERLITH_LOGGER(lcSeries, "series")

namespace {

const QString statsPrefix = QStringLiteral("Erreur lors du calcul des statistiques: ");

QVariant percentage(int count, int total)
{
    if (total < 1)
        return 0;
    return double(count) / double(total) * 100.0;
}

} // namespace

SeriesService::SeriesService(PocketBaseClient &pb)
    : m_seasons(pb)
    , m_episodes(pb)
{
}

QCoro::Task<QVariantMap> SeriesService::getSeriesWatchStats(QString seriesId)
{
    try {
        const QList<Season> seasons = co_await m_seasons.getSeasonsBySeries(seriesId);
        int total = 0;
        int watched = 0;
        int available = 0;
        for (const Season &season : seasons) {
            const QList<Episode> episodes = co_await m_episodes.getEpisodesBySeason(season.id());
            for (const Episode &episode : episodes) {
                ++total;
                if (episode.watched())
                    ++watched;
                if (episode.canPlay())
                    ++available;
            }
        }
        QVariantMap stats;
        stats.insert(QStringLiteral("total_episodes"), total);
        stats.insert(QStringLiteral("watched_episodes"), watched);
        stats.insert(QStringLiteral("available_episodes"), available);
        stats.insert(QStringLiteral("watch_percentage"), percentage(watched, total));
        stats.insert(QStringLiteral("availability_percentage"), percentage(available, total));
        qCDebug(lcSeries).noquote() << "statistics of" << seriesId << ":" << watched << "of" << total << "watched";
        co_return stats;
    } catch (...) {
        throw SeriesServiceError(statsPrefix, std::current_exception());
    }
}
