/*
 * Answers TMDb-style requests from a table of JSON answers that the constructor builds, keyed by
 * path without the "/3" prefix. handle() first checks the method and serves generated JPEGs under
 * /t/p/. For other paths it requires "/3/" and one of the two keys in api_key, then applies the
 * first matching failure other than None. answer() then picks, in order: a scripted search, a find
 * lookup, a table entry or a genre list, and otherwise gives 404. pointAt and serveTheProgram
 * point the app configuration at this server and its keys, which the constructor notes with
 * SecretRegister.
 */
#include "tmdb_stand_in.h"

#include "secret_register.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// An empty language becomes a JSON null. vote_count is vote times 3, truncated, so 5.6 gives 16.
// 3840 by 2160 gives an aspect_ratio of about 1.78.
QJsonObject image(const QString &path, const QString &language, double vote, int width, int height)
{
    return QJsonObject{{QStringLiteral("file_path"), path},
        {QStringLiteral("iso_639_1"), language.isEmpty() ? QJsonValue() : QJsonValue(language)},
        {QStringLiteral("vote_average"), vote}, {QStringLiteral("vote_count"), int(vote * 3)},
        {QStringLiteral("width"), width}, {QStringLiteral("height"), height},
        {QStringLiteral("aspect_ratio"), double(width) / height}};
}

// Artwork paths come from the id, so id 7 gives "/poster7.jpg" and "/backdrop7.jpg". runtime and
// vote_count are the same for every movie.
QJsonObject movie(int id, const QString &title, const QString &date, double vote, QJsonArray genres)
{
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("title"), title},
        {QStringLiteral("original_title"), title}, {QStringLiteral("overview"), QStringLiteral("Résumé de ") + title},
        {QStringLiteral("release_date"), date},
        {QStringLiteral("poster_path"), QStringLiteral("/poster%1.jpg").arg(id)},
        {QStringLiteral("backdrop_path"), QStringLiteral("/backdrop%1.jpg").arg(id)},
        {QStringLiteral("vote_average"), vote}, {QStringLiteral("vote_count"), 2000},
        {QStringLiteral("genres"), genres}, {QStringLiteral("runtime"), 148}};
}

QJsonObject series(int id, const QString &name, const QString &date, QJsonArray genres, int seasons)
{
    // Each season claims 3 episodes and has id id*10+n. Its air date puts n after "201", so season
    // 2 airs "2012-04-17".
    QJsonArray seasonEntries;
    for (int n = 1; n <= seasons; ++n)
        seasonEntries.append(QJsonObject{{QStringLiteral("season_number"), n},
            {QStringLiteral("name"), QStringLiteral("Saison %1").arg(n)}, {QStringLiteral("episode_count"), 3},
            {QStringLiteral("air_date"), QStringLiteral("201%1-04-17").arg(n)},
            {QStringLiteral("poster_path"), QStringLiteral("/season%1-%2.jpg").arg(id).arg(n)},
            {QStringLiteral("id"), id * 10 + n}});
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), name},
        {QStringLiteral("original_name"), name}, {QStringLiteral("overview"), QStringLiteral("Résumé de ") + name},
        {QStringLiteral("first_air_date"), date},
        {QStringLiteral("poster_path"), QStringLiteral("/poster%1.jpg").arg(id)},
        {QStringLiteral("backdrop_path"), QStringLiteral("/backdrop%1.jpg").arg(id)},
        {QStringLiteral("vote_average"), 8.4}, {QStringLiteral("genres"), genres},
        {QStringLiteral("episode_run_time"), QJsonArray{55}}, {QStringLiteral("number_of_seasons"), seasons},
        {QStringLiteral("seasons"), seasonEntries}};
}

QJsonObject episode(int seriesId, int season, int number)
{
    // The id packs the series, season and number: series 5, season 2, episode 3 gives 5203. The
    // day is 10+number, so that episode airs "2012-04-13"; episode 3 is the "finale".
    return QJsonObject{{QStringLiteral("id"), seriesId * 1000 + season * 100 + number},
        {QStringLiteral("episode_number"), number}, {QStringLiteral("season_number"), season},
        {QStringLiteral("name"), QStringLiteral("Épisode %1").arg(number)},
        {QStringLiteral("overview"), QStringLiteral("Résumé %1x%2").arg(season).arg(number)},
        {QStringLiteral("air_date"), QStringLiteral("201%1-04-%2").arg(season).arg(10 + number)},
        {QStringLiteral("runtime"), 50 + number},
        {QStringLiteral("still_path"), QStringLiteral("/still%1-%2-%3.jpg").arg(seriesId).arg(season).arg(number)},
        {QStringLiteral("vote_average"), 8.0}, {QStringLiteral("vote_count"), 120},
        {QStringLiteral("production_code"), QString()},
        {QStringLiteral("episode_type"), number == 3 ? QStringLiteral("finale") : QStringLiteral("standard")},
        {QStringLiteral("crew"), QJsonArray()}, {QStringLiteral("guest_stars"), QJsonArray()}};
}

QJsonObject season(int seriesId, int number)
{
    QJsonArray episodes;
    for (int e = 1; e <= 3; ++e) {
        QJsonObject entry = episode(seriesId, number, e);
        entry.remove(QStringLiteral("guest_stars")); // the season lists only the crew of each episode
        episodes.append(entry);
    }
    // This id and poster path match the season entries built in series(), so both answers agree.
    return QJsonObject{{QStringLiteral("id"), seriesId * 10 + number}, {QStringLiteral("season_number"), number},
        {QStringLiteral("name"), QStringLiteral("Saison %1").arg(number)},
        {QStringLiteral("poster_path"), QStringLiteral("/season%1-%2.jpg").arg(seriesId).arg(number)},
        {QStringLiteral("episodes"), episodes}};
}

// An entry of a list answer (search, find, similar titles): list entries carry the ids of their
// genres, not the genres themselves.
QJsonObject withType(QJsonObject item, const QString &type)
{
    // List entries lose the season list and carry genre ids in place of genre objects: [{id 18,
    // name "Drame"}] becomes genre_ids [18].
    item.insert(QStringLiteral("media_type"), type);
    item.remove(QStringLiteral("seasons"));
    QJsonArray genreIds;
    for (const auto &genre : item.take(QStringLiteral("genres")).toArray())
        genreIds.append(genre.toObject().value(QStringLiteral("id")));
    item.insert(QStringLiteral("genre_ids"), genreIds);
    return item;
}

QJsonObject page(const QJsonArray &results)
{
    // Every list answer is a single page, with total_results equal to the number of entries.
    return QJsonObject{{QStringLiteral("page"), 1}, {QStringLiteral("results"), results},
        {QStringLiteral("total_pages"), 1}, {QStringLiteral("total_results"), results.size()}};
}

QByteArray smallJpeg(const QString &seed)
{
    // The colour hue is the seed's hash modulo 360. The same file name always gives the same
    // picture; different names usually differ.
    QImage picture(40, 60, QImage::Format_RGB32);
    const auto hash = qHash(seed);
    picture.fill(QColor::fromHsv(int(hash % 360), 160, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG");
    return bytes;
}

// TMDb's official genres: id, English name, French name.
struct Genre {
    int id;
    const char *english;
    const char *french;
};

constexpr Genre movieGenres[]
    = {{28, "Action", "Action"}, {12, "Adventure", "Aventure"}, {16, "Animation", "Animation"},
        {35, "Comedy", "Comédie"}, {80, "Crime", "Crime"}, {99, "Documentary", "Documentaire"}, {18, "Drama", "Drame"},
        {10751, "Family", "Familial"}, {14, "Fantasy", "Fantastique"}, {36, "History", "Histoire"},
        {27, "Horror", "Horreur"}, {10402, "Music", "Musique"}, {9648, "Mystery", "Mystère"},
        {10749, "Romance", "Romance"}, {878, "Science Fiction", "Science-Fiction"}, {10770, "TV Movie", "Téléfilm"},
        {53, "Thriller", "Thriller"}, {10752, "War", "Guerre"}, {37, "Western", "Western"}};

constexpr Genre tvGenres[] = {{10759, "Action & Adventure", "Action & Adventure"}, {16, "Animation", "Animation"},
    {35, "Comedy", "Comédie"}, {80, "Crime", "Crime"}, {99, "Documentary", "Documentaire"}, {18, "Drama", "Drame"},
    {10751, "Family", "Familial"}, {10762, "Kids", "Kids"}, {9648, "Mystery", "Mystère"}, {10763, "News", "News"},
    {10764, "Reality", "Reality"}, {10765, "Sci-Fi & Fantasy", "Science-Fiction & Fantastique"},
    {10766, "Soap", "Soap"}, {10767, "Talk", "Talk"}, {10768, "War & Politics", "War & Politics"},
    {37, "Western", "Western"}};

// The answer of /genre/<kind>/list: French names for a French language ("fr", "fr-FR"), English
// ones otherwise, as TMDb falls back to English.
template<size_t N>
QJsonObject genreList(const Genre (&genres)[N], const QString &language)
{
    // Only "fr" exactly or a "fr-" prefix counts as French, so "FR" or "fra" get English names.
    const bool french = language == QLatin1String("fr") || language.startsWith(QLatin1String("fr-"));
    QJsonArray entries;
    for (const auto &genre : genres)
        entries.append(QJsonObject{{QStringLiteral("id"), genre.id},
            {QStringLiteral("name"), QString::fromUtf8(french ? genre.french : genre.english)}});
    return QJsonObject{{QStringLiteral("genres"), entries}};
}

StandInResponse tmdbError(int status, int code, const char *message)
{
    // Errors carry status_code, status_message and success false, in compact JSON.
    const QJsonObject body{{QStringLiteral("status_code"), code},
        {QStringLiteral("status_message"), QString::fromLatin1(message)}, {QStringLiteral("success"), false}};
    return StandInResponse::json(QJsonDocument(body).toJson(QJsonDocument::Compact), status);
}

} // namespace

TmdbStandIn::TmdbStandIn(QObject *parent)
    : StandInServer(parent)
{
    // The keys are noted before any request, so the output check knows them from the start.
    SecretRegister::note(metadataKey);
    SecretRegister::note(artworkKey);
    const QJsonArray action{QJsonObject{{QStringLiteral("id"), 28}, {QStringLiteral("name"), QStringLiteral("Action")}},
        QJsonObject{{QStringLiteral("id"), 878}, {QStringLiteral("name"), QStringLiteral("Science-Fiction")}}};
    const QJsonArray drama{QJsonObject{{QStringLiteral("id"), 18}, {QStringLiteral("name"), QStringLiteral("Drame")}}};
    const QJsonArray animation{
        QJsonObject{{QStringLiteral("id"), 16}, {QStringLiteral("name"), QStringLiteral("Animation")}}};

    const auto film = movie(movieId, QStringLiteral("Inception"), QStringLiteral("2010-07-15"), 8.4, action);
    const auto secondFilm
        = movie(secondMovieId, QStringLiteral("Interstellar"), QStringLiteral("2014-11-05"), 8.6, action);
    const auto show = series(seriesId, QStringLiteral("Game of Thrones"), QStringLiteral("2011-04-17"), drama, 2);
    const auto anime
        = series(animeId, QStringLiteral("Fullmetal Alchemist"), QStringLiteral("2009-04-05"), animation, 1);

    // Table keys omit "/3", matching the path that handle() passes to answer().
    m_answers.insert(QStringLiteral("/movie/%1").arg(movieId), film);
    m_answers.insert(QStringLiteral("/movie/%1").arg(secondMovieId), secondFilm);
    m_answers.insert(QStringLiteral("/tv/%1").arg(seriesId), show);
    m_answers.insert(QStringLiteral("/tv/%1").arg(animeId), anime);
    // The series has seasons 1 and 2 and the anime season 1. The loop below adds episodes 1 to 3
    // of each, nine episode answers in all.
    for (int n = 1; n <= 2; ++n)
        m_answers.insert(QStringLiteral("/tv/%1/season/%2").arg(seriesId).arg(n), season(seriesId, n));
    m_answers.insert(QStringLiteral("/tv/%1/season/1").arg(animeId), season(animeId, 1));
    const QPair<int, int> seasons[] = {{seriesId, 1}, {seriesId, 2}, {animeId, 1}};
    for (const auto &[show, n] : seasons)
        for (int e = 1; e <= 3; ++e)
            m_answers.insert(
                QStringLiteral("/tv/%1/season/%2/episode/%3").arg(show).arg(n).arg(e), episode(show, n, e));

    m_answers.insert(QStringLiteral("/movie/%1/external_ids").arg(movieId),
        QJsonObject{{QStringLiteral("id"), movieId}, {QStringLiteral("imdb_id"), movieImdbId}});
    m_answers.insert(QStringLiteral("/movie/%1/external_ids").arg(secondMovieId),
        QJsonObject{{QStringLiteral("id"), secondMovieId}, {QStringLiteral("imdb_id"), QStringLiteral("tt0816692")}});
    m_answers.insert(QStringLiteral("/tv/%1/external_ids").arg(seriesId),
        QJsonObject{{QStringLiteral("id"), seriesId}, {QStringLiteral("imdb_id"), seriesImdbId}});
    m_answers.insert(QStringLiteral("/tv/%1/external_ids").arg(animeId),
        QJsonObject{{QStringLiteral("id"), animeId}, {QStringLiteral("imdb_id"), QStringLiteral("tt1355642")}});

    // All five result lists start empty; each find answer fills one of them.
    const QJsonObject noFind{{QStringLiteral("movie_results"), QJsonArray()},
        {QStringLiteral("tv_results"), QJsonArray()}, {QStringLiteral("person_results"), QJsonArray()},
        {QStringLiteral("tv_episode_results"), QJsonArray()}, {QStringLiteral("tv_season_results"), QJsonArray()}};
    QJsonObject findMovie = noFind;
    findMovie.insert(QStringLiteral("movie_results"), QJsonArray{withType(film, QStringLiteral("movie"))});
    m_answers.insert(QStringLiteral("/find/") + movieImdbId, findMovie);
    QJsonObject findSeries = noFind;
    findSeries.insert(QStringLiteral("tv_results"), QJsonArray{withType(show, QStringLiteral("tv"))});
    m_answers.insert(QStringLiteral("/find/") + seriesImdbId, findSeries);

    // Backdrops, posters and logos mix languages, a null language and votes, so that choosing by
    // language and by vote can be tested. The series reuses this set under its own id.
    const QJsonObject movieImages{{QStringLiteral("id"), movieId},
        {QStringLiteral("backdrops"),
            QJsonArray{image(QStringLiteral("/bd-fr.jpg"), QStringLiteral("fr"), 5.2, 3840, 2160),
                image(QStringLiteral("/bd-none.jpg"), QString(), 5.6, 1920, 1080),
                image(QStringLiteral("/bd-en.jpg"), QStringLiteral("en"), 5.4, 1920, 1080)}},
        {QStringLiteral("posters"),
            QJsonArray{image(QStringLiteral("/po-en.jpg"), QStringLiteral("en"), 5.7, 2000, 3000),
                image(QStringLiteral("/po-fr.jpg"), QStringLiteral("fr"), 5.3, 1000, 1500)}},
        {QStringLiteral("logos"),
            QJsonArray{image(QStringLiteral("/lo-en.png"), QStringLiteral("en"), 5.5, 800, 300),
                image(QStringLiteral("/lo-fr.png"), QStringLiteral("fr"), 5.1, 800, 300)}}};
    m_answers.insert(QStringLiteral("/movie/%1/images").arg(movieId), movieImages);
    QJsonObject seriesImages = movieImages;
    seriesImages.insert(QStringLiteral("id"), seriesId);
    m_answers.insert(QStringLiteral("/tv/%1/images").arg(seriesId), seriesImages);

    m_answers.insert(
        QStringLiteral("/movie/%1/similar").arg(movieId), page({withType(secondFilm, QStringLiteral("movie"))}));
    m_answers.insert(QStringLiteral("/movie/%1/recommendations").arg(movieId),
        page({withType(secondFilm, QStringLiteral("movie"))}));
    m_answers.insert(QStringLiteral("/tv/%1/similar").arg(seriesId), page({withType(anime, QStringLiteral("tv"))}));
    // The series has similar titles but an empty list of recommendations.
    m_answers.insert(QStringLiteral("/tv/%1/recommendations").arg(seriesId), page({}));

    QJsonObject person{{QStringLiteral("id"), 6193}, {QStringLiteral("name"), QStringLiteral("Leonardo DiCaprio")},
        {QStringLiteral("media_type"), QStringLiteral("person")}};
    // The default search mixes a person entry between titles.
    m_answers.insert(QStringLiteral("/search/multi"),
        page({withType(film, QStringLiteral("movie")), person, withType(show, QStringLiteral("tv")),
            withType(secondFilm, QStringLiteral("movie"))}));
    // This answer ignores the query, so every discover request gets the same page.
    m_answers.insert(QStringLiteral("/discover/movie"), page({withType(secondFilm, QStringLiteral("movie"))}));
}

QUrl TmdbStandIn::apiBase() const
{
    QUrl url = baseUrl();
    // setPath replaces the base's path with "/3", which handle() strips again.
    url.setPath(QStringLiteral("/3"));
    return url;
}

QUrl TmdbStandIn::imageBase() const
{
    // Images are served from the root, under /t/p/.
    return baseUrl();
}

void TmdbStandIn::fail(const QString &pathPrefix, Failure failure)
{
    // Failures are only appended and are checked in the order they were added.
    m_failures.append({pathPrefix, failure});
}

StandInResponse TmdbStandIn::handle(const RecordedRequest &request)
{
    // Everything this stand-in serves is read-only.
    if (request.method != "GET")
        return tmdbError(405, 42, "This request method is not supported for this resource.");
    // Image paths need no key. They must be /t/p/, then a size of w plus digits or "original",
    // then one file name: /t/p/w500/a.jpg matches, /t/p/w500/x/a.jpg does not.
    if (request.path.startsWith(QLatin1String("/t/p/"))) {
        static const QRegularExpression imagePath(QStringLiteral("^/t/p/(w\\d+|original)/[^/]+$"));
        if (!imagePath.match(request.path).hasMatch())
            return tmdbError(404, 34, "The resource you requested could not be found.");
        // The seed is only the file name, so all sizes of one image share a colour.
        return StandInResponse::bytes(smallJpeg(request.path.section(QLatin1Char('/'), -1)), "image/jpeg");
    }
    if (!request.path.startsWith(QLatin1String("/3/")))
        return tmdbError(404, 34, "The resource you requested could not be found.");

    // mid(2) drops "/3" and keeps the slash: "/3/movie/5" becomes "/movie/5".
    const QString path = request.path.mid(2);
    const QString key = request.query.queryItemValue(QStringLiteral("api_key"));
    // Either key is accepted on every path.
    if (key != metadataKey && key != artworkKey)
        return tmdbError(401, 7, "Invalid API key: You must be granted a valid key.");

    // Prefixes match the stripped path. None is skipped and the loop goes on, while every other
    // failure returns at once.
    for (const auto &[prefix, failure] : m_failures) {
        if (!path.startsWith(prefix))
            continue;
        switch (failure) {
        case Failure::None:
            break;
        case Failure::ServerError:
            return tmdbError(500, 11, "Internal error: Something went wrong, contact TMDb.");
        case Failure::MalformedBody:
            return StandInResponse::json("{\"results\": [", 200);
        case Failure::WrongKind:
            return StandInResponse::json(
                R"({"results": {"not": "a list"}, "movie_results": 3, "genres": "x", "episodes": 7, "seasons": 12})");
        case Failure::Unauthorized:
            return tmdbError(401, 7, "Invalid API key: You must be granted a valid key.");
        // A slow answer is the normal answer with a delay of 1500 ms, which the base class sends
        // late.
        case Failure::Slow: {
            auto response = answer(path, request);
            response.delayMs = 1500;
            return response;
        }
        }
    }
    return answer(path, request);
}

void TmdbStandIn::setSearchAnswer(const QString &query, const QJsonArray &results, int delayMs)
{
    // A later script for the same query replaces the earlier one.
    m_searches.insert(query, {page(results), delayMs});
}

QJsonObject TmdbStandIn::listEntry(int id) const
{
    // Only the two movie ids count as movies. Any other id is looked up under /tv/, and an unknown
    // one gives an object holding only media_type "tv" and empty genre_ids.
    const bool isMovie = id == movieId || id == secondMovieId;
    const QString path = (isMovie ? QStringLiteral("/movie/%1") : QStringLiteral("/tv/%1")).arg(id);
    return withType(m_answers.value(path), isMovie ? QStringLiteral("movie") : QStringLiteral("tv"));
}

StandInResponse TmdbStandIn::answer(const QString &path, const RecordedRequest &request) const
{
    // Scripted searches come before the table answer for /search/multi, and match the decoded
    // query text exactly.
    if (path == QLatin1String("/search/multi")) {
        const auto scripted
            = m_searches.constFind(request.query.queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded));
        if (scripted != m_searches.constEnd()) {
            auto response = StandInResponse::json(QJsonDocument(scripted->first).toJson(QJsonDocument::Compact));
            response.delayMs = scripted->second;
            return response;
        }
    }
    if (path.startsWith(QLatin1String("/find/"))) {
        // The source of the id is required; an id that TMDb does not know finds nothing, with 200.
        if (request.query.queryItemValue(QStringLiteral("external_source")) != QLatin1String("imdb_id"))
            return tmdbError(422, 5, "Invalid parameters: Your request parameters are incorrect.");
        // An id with no table answer finds nothing: five empty lists with status 200.
        if (!m_answers.contains(path)) {
            const QJsonObject nothing{{QStringLiteral("movie_results"), QJsonArray()},
                {QStringLiteral("person_results"), QJsonArray()}, {QStringLiteral("tv_results"), QJsonArray()},
                {QStringLiteral("tv_episode_results"), QJsonArray()},
                {QStringLiteral("tv_season_results"), QJsonArray()}};
            return StandInResponse::json(QJsonDocument(nothing).toJson(QJsonDocument::Compact));
        }
    }
    const auto found = m_answers.constFind(path);
    // Genre lists are built per request only when the table has no answer for that path.
    if (found == m_answers.constEnd() && (path == "/genre/movie/list"_L1 || path == "/genre/tv/list"_L1)) {
        const QString language = request.query.queryItemValue(QStringLiteral("language"), QUrl::FullyDecoded);
        const QJsonObject list
            = path == "/genre/movie/list"_L1 ? genreList(movieGenres, language) : genreList(tvGenres, language);
        return StandInResponse::json(QJsonDocument(list).toJson(QJsonDocument::Compact));
    }
    if (found == m_answers.constEnd())
        return tmdbError(404, 34, "The resource you requested could not be found.");
    return StandInResponse::json(QJsonDocument(*found).toJson(QJsonDocument::Compact));
}

void TmdbStandIn::pointAt(AppConfig &config) const
{
    // All four fields are set, so the app talks only to this server, with the same keys it checks.
    config.tmdbApiBase = apiBase();
    config.tmdbImageBase = imageBase();
    config.tmdbApiKey = metadataKey;
    config.tmdbImageApiKey = artworkKey;
}

void TmdbStandIn::serveTheProgram() const
{
    // The global configuration is changed and is not put back here.
    AppConfig config = AppConfig::current();
    pointAt(config);
    AppConfig::setCurrent(config);
}
