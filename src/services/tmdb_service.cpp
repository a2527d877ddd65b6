#include "tmdb_service.h"

#include "app/app_config.h"
#include "services/http/http_client.h"
#include "utils/json_value.h"
#include "utils/logging.h"

#include <QJsonArray>

#include <algorithm>

ZERLITH_LOGGER(lcTmdb, "tmdb")

namespace {

QString encoded(const QString &value)
{
    return Http::segment(value);
}

QList<QJsonObject> objectsOf(const QJsonValue &value)
{
    QList<QJsonObject> objects;
    if (!value.isArray())
        return objects;
    const auto array = value.toArray();
    for (const auto &item : array)
        if (item.isObject())
            objects.append(item.toObject());
    return objects;
}

bool allDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

bool TMDbService::isTmdbId(const QString &id)
{
    return id.size() <= 12 && allDigits(id);
}

bool TMDbService::isImdbId(const QString &id)
{
    return id.startsWith(QLatin1String("tt")) && id.size() <= 14 && allDigits(QStringView(id).mid(2));
}

bool TMDbService::idsAreValid(const QString &path)
{
    // "/movie/<id>...", "/tv/<id>...", "/find/<tt id>"; the other paths carry no id.
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() < 3)
        return true;
    const QString &kind = parts.at(1);
    if (kind == QLatin1String("movie") || kind == QLatin1String("tv"))
        return isTmdbId(parts.at(2));
    if (kind == QLatin1String("find"))
        return isImdbId(parts.at(2));
    return true;
}

TMDbService &TMDbService::instance()
{
    // Lives as long as the process.
    static auto *service = new TMDbService(AppConfig::current().tmdbApiBase, AppConfig::current().tmdbApiKey);
    return *service;
}

TMDbService::TMDbService(QUrl apiBase, QString apiKey)
    : m_apiBase(std::move(apiBase))
    , m_apiKey(std::move(apiKey))
{
}

QString TMDbService::segment(const QString &id)
{
    return encoded(id);
}

QCoro::Task<std::optional<QJsonObject>> TMDbService::getJson(
    QNetworkAccessManager *network, QUrl apiBase, QString apiKey, QString path, Query query)
{
    const JsonAnswer answer
        = co_await getJsonAnswer(network, std::move(apiBase), std::move(apiKey), std::move(path), std::move(query));
    co_return answer.object;
}

QCoro::Task<TMDbService::JsonAnswer> TMDbService::getJsonAnswer(
    QNetworkAccessManager *network, QUrl apiBase, QString apiKey, QString path, Query query)
{
    // Anything else in an id's place could walk the path elsewhere ("..") with the key attached.
    if (!idsAreValid(path)) {
        qCDebug(lcTmdb).noquote() << "not sent: an id in" << path << "is not a TMDb or IMDb id";
        co_return JsonAnswer{0, std::nullopt};
    }
    QString queryText = QStringLiteral("api_key=") + encoded(apiKey);
    for (const auto &[key, value] : query)
        queryText += QLatin1Char('&') + key + QLatin1Char('=') + value;
    QUrl url = Http::join(apiBase, path);
    url.setQuery(queryText, QUrl::StrictMode);

    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    const Http::Answer answer = co_await Http::send(network, request, "GET");
    if (answer.status != 200) {
        Http::logAnswer(lcTmdb(), path, answer, apiKey);
        co_return JsonAnswer{answer.status, std::nullopt};
    }
    auto object = decodeAnswer(answer.body, answer.contentType);
    if (!object)
        qCDebug(lcTmdb).noquote() << "GET" << path << "gave a body that is not a JSON object";
    co_return JsonAnswer{answer.status, std::move(object)};
}

std::optional<QJsonObject> TMDbService::decodeAnswer(const QByteArray &body, const QString &contentType)
{
    Http::Answer answer;
    answer.body = body;
    answer.contentType = contentType;
    return Http::jsonObject(Http::utf8Body(answer));
}

QCoro::Task<std::optional<QJsonObject>> TMDbService::get(QString path, Query query)
{
    return getJson(&m_network, m_apiBase, m_apiKey, std::move(path), std::move(query));
}

QCoro::Task<TMDbService::ResultsPage> TMDbService::getResults(QString path, Query query, QString what)
{
    const auto answer = co_await get(path, query);
    if (!answer)
        co_return ResultsPage{};
    const auto results = objectsOf(answer->value(QStringLiteral("results")));
    qCDebug(lcTmdb).noquote() << what << path << "gave" << results.size() << "results";
    const QJsonValue total = answer->value(QStringLiteral("total_pages"));
    co_return ResultsPage{results, total.isDouble() ? total.toInt() : 0};
}

QCoro::Task<QList<QJsonObject>> TMDbService::searchMulti(QString query)
{
    const SearchAnswer answer = co_await searchMultiAnswer(std::move(query));
    co_return answer.results;
}

QCoro::Task<TMDbService::SearchAnswer> TMDbService::searchMultiAnswer(QString query)
{
    using Failure = SearchAnswer::Failure;
    const Query parameters{
        {QStringLiteral("query"), encoded(query)}, {QStringLiteral("language"), QStringLiteral("fr-FR")}};
    const JsonAnswer answer
        = co_await getJsonAnswer(&m_network, m_apiBase, m_apiKey, QStringLiteral("/search/multi"), parameters);
    SearchAnswer found;
    found.status = answer.status;
    const QJsonValue results = answer.object ? answer.object->value(QStringLiteral("results")) : QJsonValue();
    if (answer.status == 0)
        found.failure = Failure::NoAnswer;
    else if (answer.status >= 500)
        found.failure = Failure::ServerError;
    else if (answer.status != 200)
        found.failure = Failure::Refused;
    else if (!results.isArray())
        found.failure = Failure::Unreadable;
    if (found.failed()) {
        qCDebug(lcTmdb).noquote() << "search failed, status" << answer.status;
        co_return found;
    }
    for (const auto &item : objectsOf(results)) {
        const QString type = item.value(QStringLiteral("media_type")).toString();
        if (type == QLatin1String("movie") || type == QLatin1String("tv"))
            found.results.append(item);
    }
    co_return found;
}

QCoro::Task<std::optional<QJsonObject>> TMDbService::getExternalIds(QString tmdbId, bool isMovie)
{
    const QString kind = isMovie ? QStringLiteral("/movie/") : QStringLiteral("/tv/");
    return get(kind + segment(tmdbId) + QStringLiteral("/external_ids"));
}

QCoro::Task<std::optional<QJsonObject>> TMDbService::getMovieDetails(QString movieId)
{
    return get(QStringLiteral("/movie/") + segment(movieId));
}

QCoro::Task<std::optional<QJsonObject>> TMDbService::getTvDetails(QString seriesId)
{
    return get(QStringLiteral("/tv/") + segment(seriesId));
}

QCoro::Task<std::optional<QJsonObject>> TMDbService::getSeasonDetails(QString seriesId, int seasonNumber)
{
    const Query parameters{{QStringLiteral("language"), QStringLiteral("fr-FR")}};
    // Built in one step: an encoded id may hold "%1"-like text that a second arg() would replace.
    return get(QStringLiteral("/tv/") + segment(seriesId) + QStringLiteral("/season/") + QString::number(seasonNumber),
        parameters);
}

QCoro::Task<std::optional<QJsonObject>> TMDbService::getEpisodeDetails(
    QString seriesId, int seasonNumber, int episodeNumber)
{
    const Query parameters{{QStringLiteral("language"), QStringLiteral("fr-FR")}};
    return get(QStringLiteral("/tv/") + segment(seriesId) + QStringLiteral("/season/") + QString::number(seasonNumber)
            + QStringLiteral("/episode/") + QString::number(episodeNumber),
        parameters);
}

QCoro::Task<std::optional<QString>> TMDbService::getTmdbIdFromImdbId(QString imdbId)
{
    const QString id = imdbId.startsWith(QLatin1String("tt")) ? imdbId : QStringLiteral("tt") + imdbId;
    const Query parameters{{QStringLiteral("external_source"), QStringLiteral("imdb_id")}};
    const auto answer = co_await get(QStringLiteral("/find/") + segment(id), parameters);
    if (!answer) {
        qCDebug(lcTmdb).noquote() << "no TMDb id found for" << id;
        co_return std::nullopt;
    }
    const QString lists[] = {QStringLiteral("movie_results"), QStringLiteral("tv_results")};
    for (const auto &key : lists) {
        const auto results = answer->value(key).toArray();
        if (!results.isEmpty()) {
            const QString found = JsonValue::text(results.first().toObject().value(QStringLiteral("id")));
            if (!found.isEmpty())
                co_return found;
            co_return std::nullopt;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<QStringList> TMDbService::getMovieGenres(QString movieId)
{
    const auto answer = co_await get(QStringLiteral("/movie/") + segment(movieId));
    QStringList genres;
    if (!answer)
        co_return genres;
    const auto entries = objectsOf(answer->value(QStringLiteral("genres")));
    for (const auto &genre : entries)
        genres.append(JsonValue::text(genre.value(QStringLiteral("id"))));
    co_return genres;
}

bool TMDbService::GenreNames::holdsNumbers(const QString &genreText)
{
    const QStringList parts = genreText.split(QLatin1Char(','));
    return std::all_of(parts.begin(), parts.end(), [](const QString &part) {
        const QString id = part.trimmed();
        return id.size() <= 9 && allDigits(id);
    });
}

QString TMDbService::GenreNames::named(const QString &genreText, bool series) const
{
    if (isEmpty() || !holdsNumbers(genreText))
        return genreText;
    const QHash<int, QString> &first = series ? tv : movie;
    const QHash<int, QString> &second = series ? movie : tv;
    QStringList names;
    for (const auto &part : genreText.split(QLatin1Char(','))) {
        const int id = part.trimmed().toInt();
        names.append(first.value(id, second.value(id, QString::number(id))));
    }
    return names.join(QStringLiteral(", "));
}

QCoro::Task<TMDbService::GenreNames> TMDbService::getGenreNames(QString language)
{
    const auto cache = m_genreNames;
    if (const auto known = cache->constFind(language); known != cache->constEnd())
        co_return *known;
    // Both asked before either is awaited.
    auto movieList = getGenreList(QStringLiteral("movie"), language);
    auto tvList = getGenreList(QStringLiteral("tv"), language);
    const auto movie = co_await movieList;
    const auto tv = co_await tvList;
    GenreNames names{movie.value_or(QHash<int, QString>()), tv.value_or(QHash<int, QString>())};
    if (movie && tv)
        cache->insert(language, names);
    co_return names;
}

QCoro::Task<std::optional<QHash<int, QString>>> TMDbService::getGenreList(QString kind, QString language)
{
    const QString path = QStringLiteral("/genre/") + kind + QStringLiteral("/list");
    const Query parameters{{QStringLiteral("language"), encoded(language)}};
    const auto answer = co_await get(path, parameters);
    const QJsonValue entries = answer ? answer->value(QStringLiteral("genres")) : QJsonValue();
    if (!entries.isArray()) {
        qCDebug(lcTmdb).noquote() << "no genre names from" << path;
        co_return std::nullopt;
    }
    QHash<int, QString> names;
    for (const auto &genre : objectsOf(entries)) {
        const QJsonValue id = genre.value(QStringLiteral("id"));
        const QJsonValue name = genre.value(QStringLiteral("name"));
        if (id.isDouble() && name.isString() && !name.toString().isEmpty())
            names.insert(id.toInt(), name.toString());
    }
    co_return names;
}

QCoro::Task<QList<QJsonObject>> TMDbService::getSimilarMedia(QString tmdbId, bool isMovie)
{
    const QString kind = isMovie ? QStringLiteral("/movie/") : QStringLiteral("/tv/");
    const Query firstPage{{QStringLiteral("page"), QStringLiteral("1")}};
    const ResultsPage found
        = co_await getResults(kind + segment(tmdbId) + QStringLiteral("/similar"), firstPage, QStringLiteral("similar"));
    co_return found.results;
}

QCoro::Task<QList<QJsonObject>> TMDbService::getRecommendations(QString tmdbId, bool isMovie)
{
    const QString kind = isMovie ? QStringLiteral("/movie/") : QStringLiteral("/tv/");
    const Query firstPage{{QStringLiteral("page"), QStringLiteral("1")}};
    const ResultsPage found
        = co_await getResults(kind + segment(tmdbId) + QStringLiteral("/recommendations"), firstPage, QStringLiteral("recommendations"));
    co_return found.results;
}

QCoro::Task<QList<QJsonObject>> TMDbService::getHighQualityMoviesByGenre(QString genreId, int page)
{
    const ResultsPage found = co_await getHighQualityMoviesPage(std::move(genreId), page);
    co_return found.results;
}

QCoro::Task<TMDbService::ResultsPage> TMDbService::getHighQualityMoviesPage(QString genreId, int page)
{
    const Query parameters{{QStringLiteral("sort_by"), QStringLiteral("vote_average.desc")},
        {QStringLiteral("vote_count.gte"), QStringLiteral("100")},
        {QStringLiteral("vote_average.gte"), QStringLiteral("8.0")}, {QStringLiteral("with_genres"), encoded(genreId)},
        {QStringLiteral("page"), QString::number(page)}};
    return getResults(QStringLiteral("/discover/movie"), parameters, QStringLiteral("discover"));
}
