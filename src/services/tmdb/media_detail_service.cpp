#include "media_detail_service.h"

#include "utils/logging.h"

#include <QJsonArray>

ZERLITH_LOGGER(lcMediaDetail, "media_detail")

QList<QJsonObject> MediaDetailService::extractSeasons(const QJsonObject &details)
{
    QList<QJsonObject> seasons;
    const QJsonValue value = details.value(QStringLiteral("seasons"));
    if (value.isUndefined() || value.isNull())
        return seasons;
    if (!value.isArray())
        throw MediaDetailError("the detail's seasons are not a list");
    const auto entries = value.toArray();
    for (const auto &entry : entries)
        seasons.append(entry.toObject());
    return seasons;
}

MediaDetailService::MediaDetailService(TmdbDetailService &details)
    : m_details(details)
{
}

QCoro::Task<std::optional<MediaDetail>> MediaDetailService::loadMediaDetail(QString mediaType, int tmdbId)
{
    try {
        const auto details = co_await m_details.loadDetailedInfo(mediaType, tmdbId);
        if (!details)
            co_return std::nullopt;
        co_return MediaDetail(*details, extractSeasons(*details));
    } catch (const std::exception &error) {
        qCCritical(lcMediaDetail).noquote() << "Erreur lors du chargement des détails du média: " << error.what();
        throw;
    }
}

QCoro::Task<QList<QJsonObject>> MediaDetailService::loadEpisodes(int seriesId, int seasonNumber)
{
    try {
        co_return co_await m_details.loadEpisodes(seriesId, seasonNumber);
    } catch (const std::exception &error) {
        qCCritical(lcMediaDetail).noquote() << "Erreur lors du chargement des épisodes: " << error.what();
        throw;
    }
}
