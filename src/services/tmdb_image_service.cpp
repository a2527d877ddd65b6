#include "tmdb_image_service.h"

#include "app/app_config.h"
#include "services/tmdb_service.h"
#include "utils/json_value.h"
#include "utils/logging.h"
#include "utils/tmdb_utils.h"

#include <QJsonArray>

ZERLITH_LOGGER(lcTmdbImages, "tmdb_images")

TMDbImageService &TMDbImageService::instance()
{
    // Lives as long as the process.
    const auto &config = AppConfig::current();
    static auto *service = new TMDbImageService(config.tmdbApiBase, config.tmdbImageApiKey);
    return *service;
}

TMDbImageService::TMDbImageService(QUrl apiBase, QString apiKey)
    : m_apiBase(std::move(apiBase))
    , m_apiKey(std::move(apiKey))
{
}

QString TMDbImageService::buildImageUrl(const QString &filePath)
{
    return TMDBUtils::imageUrl(QStringLiteral("original"), filePath);
}

QCoro::Task<std::optional<TMDbImages>> TMDbImageService::getMovieImages(QString id)
{
    return getImages(std::move(id), false);
}

QCoro::Task<std::optional<TMDbImages>> TMDbImageService::getTVImages(QString id)
{
    return getImages(std::move(id), true);
}

QCoro::Task<std::optional<TMDbImages>> TMDbImageService::getImages(QString id, bool tv)
{
    QString tmdbId = id;
    if (id.startsWith(QLatin1String("tt"))) {
        const auto mapped = co_await getTmdbIdFromImdbId(id, tv);
        if (!mapped) {
            qCDebug(lcTmdbImages).noquote() << "🎨 no TMDb id for" << id;
            co_return std::nullopt;
        }
        tmdbId = *mapped;
    }
    const QString path = (tv ? QStringLiteral("/tv/") : QStringLiteral("/movie/")) + TMDbService::segment(tmdbId)
        + QStringLiteral("/images");
    const auto answer = co_await TMDbService::getJson(&m_network, m_apiBase, m_apiKey, path, {});
    if (!answer)
        co_return std::nullopt;
    try {
        co_return TMDbImages::fromJson(*answer);
    } catch (const TMDbImagesError &error) {
        qCDebug(lcTmdbImages).noquote() << "❌ images of" << tmdbId << "unreadable:" << error.what();
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QString>> TMDbImageService::getTmdbIdFromImdbId(QString imdbId, bool preferTv)
{
    const TMDbService::Query query{{QStringLiteral("external_source"), QStringLiteral("imdb_id")}};
    const QString path = QStringLiteral("/find/") + TMDbService::segment(imdbId);
    const auto answer = co_await TMDbService::getJson(&m_network, m_apiBase, m_apiKey, path, query);
    if (!answer)
        co_return std::nullopt;
    const QString first = preferTv ? QStringLiteral("tv_results") : QStringLiteral("movie_results");
    const QString second = preferTv ? QStringLiteral("movie_results") : QStringLiteral("tv_results");
    const QString lists[] = {first, second};
    for (const auto &key : lists) {
        const auto results = answer->value(key).toArray();
        if (results.isEmpty())
            continue;
        const QJsonValue found = results.first().toObject().value(QStringLiteral("id"));
        if (!found.isDouble() && !found.isString())
            co_return std::nullopt;
        co_return JsonValue::text(found);
    }
    co_return std::nullopt;
}
