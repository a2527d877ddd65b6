#include "tmdb_image_service.h"

#include "app/app_config.h"
#include "app/timings.h"
#include "services/tmdb_service.h"
#include "utils/json_value.h"
#include "utils/logging.h"
#include "utils/tmdb_utils.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QNetworkAccessManager>

#include <algorithm>
#include <deque>

ZERLITH_LOGGER(lcTmdbImages, "tmdb_images")

TMDbImageService &TMDbImageService::instance()
{
    // Lives as long as the process.
    const auto &config = AppConfig::current();
    static auto *service = new TMDbImageService(config.tmdbApiBase, config.tmdbImageApiKey);
    return *service;
}

struct TMDbImageService::Shared {
    QUrl apiBase;
    QString apiKey;
    QNetworkAccessManager network;
    QElapsedTimer clock;
    // When the latest requests start (or started), in order, in ms of `clock`.
    std::deque<qint64> starts;
};

TMDbImageService::TMDbImageService(QUrl apiBase, QString apiKey)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->apiBase = std::move(apiBase);
    m_shared->apiKey = std::move(apiKey);
}

QString TMDbImageService::buildImageUrl(const QString &filePath)
{
    return TMDBUtils::imageUrl(QStringLiteral("original"), filePath);
}

bool TMDbImageService::isImageUrl(const QString &url)
{
    // Asked for every record of a library: the prefix is built again only when the base changes.
    thread_local QUrl base;
    thread_local QString prefix;
    const QUrl &configured = AppConfig::current().tmdbImageBase;
    if (prefix.isEmpty() || configured != base) {
        base = configured;
        prefix = buildImageUrl(QStringLiteral("/"));
    }
    return url.startsWith(prefix);
}

QCoro::Task<std::optional<TMDbImages>> TMDbImageService::getMovieImages(QString id)
{
    const Lookup lookup = co_await lookUpImages(std::move(id), false);
    co_return lookup.images;
}

QCoro::Task<std::optional<TMDbImages>> TMDbImageService::getTVImages(QString id)
{
    const Lookup lookup = co_await lookUpImages(std::move(id), true);
    co_return lookup.images;
}

QCoro::Task<void> TMDbImageService::paced(std::shared_ptr<Shared> shared)
{
    // A sliding window: at most `perWindow` requests start within any `window`. A request that
    // finds it full takes the first free start and waits for it, so waiting callers go in turn.
    const auto &timings = Timings::current();
    const qint64 window = timings.artworkRateWindow.count();
    const auto perWindow = qsizetype(timings.artworkRequestsPerWindow);
    if (window <= 0 || perWindow <= 0)
        co_return;
    auto &starts = shared->starts;
    if (!shared->clock.isValid())
        shared->clock.start();
    const qint64 now = shared->clock.elapsed();
    while (!starts.empty() && starts.front() <= now - window)
        starts.pop_front();
    qint64 start = now;
    if (qsizetype(starts.size()) >= perWindow)
        start = std::max(now, starts[starts.size() - size_t(perWindow)] + window);
    starts.push_back(start);
    if (start > now)
        co_await QCoro::sleepFor(std::chrono::milliseconds(start - now));
}

QCoro::Task<TMDbImageService::Lookup> TMDbImageService::lookUpImages(QString id, bool tv)
{
    return lookUp(m_shared, std::move(id), tv);
}

QCoro::Task<TMDbImageService::Lookup> TMDbImageService::lookUp(std::shared_ptr<Shared> shared, QString id, bool tv)
{
    QString tmdbId = id;
    if (id.startsWith(QLatin1String("tt"))) {
        const Mapping mapped = co_await getTmdbIdFromImdbId(shared, id, tv);
        if (!mapped.tmdbId) {
            qCDebug(lcTmdbImages).noquote() << "no TMDb id for" << id;
            co_return Lookup{std::nullopt, mapped.answered};
        }
        tmdbId = *mapped.tmdbId;
    }
    const QString path = (tv ? QStringLiteral("/tv/") : QStringLiteral("/movie/")) + TMDbService::segment(tmdbId)
        + QStringLiteral("/images");
    co_await paced(shared);
    const auto answer = co_await TMDbService::getJsonAnswer(&shared->network, shared->apiBase, shared->apiKey, path, {});
    if (!answer.object)
        co_return Lookup{std::nullopt, answer.status == 404};
    try {
        co_return Lookup{TMDbImages::fromJson(*answer.object), true};
    } catch (const TMDbImagesError &error) {
        qCDebug(lcTmdbImages).noquote() << "images of" << tmdbId << "unreadable:" << error.what();
        co_return Lookup{std::nullopt, false};
    }
}

QCoro::Task<TMDbImageService::Mapping> TMDbImageService::getTmdbIdFromImdbId(
    std::shared_ptr<Shared> shared, QString imdbId, bool preferTv)
{
    const TMDbService::Query query{{QStringLiteral("external_source"), QStringLiteral("imdb_id")}};
    const QString path = QStringLiteral("/find/") + TMDbService::segment(imdbId);
    co_await paced(shared);
    const auto answer
        = co_await TMDbService::getJsonAnswer(&shared->network, shared->apiBase, shared->apiKey, path, query);
    if (!answer.object)
        co_return Mapping{std::nullopt, answer.status == 404};
    const QString first = preferTv ? QStringLiteral("tv_results") : QStringLiteral("movie_results");
    const QString second = preferTv ? QStringLiteral("movie_results") : QStringLiteral("tv_results");
    const QString lists[] = {first, second};
    for (const auto &key : lists) {
        const auto results = answer.object->value(key).toArray();
        if (results.isEmpty())
            continue;
        const QJsonValue found = results.first().toObject().value(QStringLiteral("id"));
        if (!found.isDouble() && !found.isString())
            co_return Mapping{std::nullopt, false};
        co_return Mapping{JsonValue::text(found), true};
    }
    co_return Mapping{std::nullopt, true};
}
