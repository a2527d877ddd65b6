#include "tmdb_detail_service.h"

#include "services/tmdb_service.h"
#include "utils/logging.h"

#include <QJsonArray>

ZERLITH_LOGGER(lcTmdbDetail, "tmdb_detail")

TmdbDetailService &TmdbDetailService::instance()
{
    static TmdbDetailService service;
    return service;
}

QCoro::Task<std::optional<QJsonObject>> TmdbDetailService::loadDetailedInfo(QString mediaType, int tmdbId)
{
    const QString id = QString::number(tmdbId);
    if (mediaType == QLatin1String("tv"))
        co_return co_await TMDbService::instance().getTvDetails(id);
    co_return co_await TMDbService::instance().getMovieDetails(id);
}

QCoro::Task<QList<QJsonObject>> TmdbDetailService::loadEpisodes(int seriesId, int seasonNumber)
{
    QList<QJsonObject> episodes;
    const auto season = co_await TMDbService::instance().getSeasonDetails(QString::number(seriesId), seasonNumber);
    if (!season) {
        qCCritical(lcTmdbDetail).noquote() << "no season" << seasonNumber << "for" << seriesId;
        co_return episodes;
    }
    const auto entries = season->value(QStringLiteral("episodes")).toArray();
    for (const auto &entry : entries)
        if (entry.isObject())
            episodes.append(entry.toObject());
    co_return episodes;
}
