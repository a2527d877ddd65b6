#include "app/app_config.h"
#include "models/media.h"
#include "models/media_status.h"
#include "providers/media_provider.h"
#include "test_support.h"
#include "utils/tmdb_utils.h"

#include <QJsonDocument>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

// A record as the backend client would hand it over: `key` holding the JSON text `value`, or
// missing when `value` is empty.
QJsonObject recordWith(const QString &key, const QByteArray &value)
{
    QByteArray text = "{\"title\": \"Record\"";
    if (!value.isEmpty())
        text += ", \"" + key.toUtf8() + "\": " + value;
    text += '}';
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad test record %s", text.constData());
    return document.object();
}

QJsonObject parse(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

QVariant optional(const std::optional<QString> &v)
{
    return v ? QVariant(*v) : QVariant();
}

QVariant optional(const std::optional<int> &v)
{
    return v ? QVariant(*v) : QVariant();
}

QVariant optional(const std::optional<double> &v)
{
    return v ? QVariant(*v) : QVariant();
}

// The field of `media` behind a JSON key, read through the record's own getters.
QVariant field(const Media &m, const QString &key)
{
    const QHash<QString, std::function<QVariant()>> fields{
        {QStringLiteral("id"), [&] { return QVariant(m.id()); }},
        {QStringLiteral("title"), [&] { return QVariant(m.title()); }},
        {QStringLiteral("imdb_id"), [&] { return optional(m.imdbId()); }},
        {QStringLiteral("tmdb_id"), [&] { return optional(m.tmdbId()); }},
        {QStringLiteral("year"), [&] { return optional(m.year()); }},
        {QStringLiteral("genre"), [&] { return optional(m.genre()); }},
        {QStringLiteral("overview"), [&] { return optional(m.overview()); }},
        {QStringLiteral("imdb_rating"), [&] { return optional(m.imdbRating()); }},
        {QStringLiteral("runtime"), [&] { return optional(m.runtime()); }},
        {QStringLiteral("torrent_info_hash"), [&] { return optional(m.torrentInfoHash()); }},
        {QStringLiteral("debrid_service_id"), [&] { return optional(m.debridServiceId()); }},
        {QStringLiteral("status"), [&] { return QVariant(m.status()); }},
        {QStringLiteral("owner"), [&] { return QVariant(m.owner()); }},
        {QStringLiteral("watched"), [&] { return QVariant(m.watched()); }},
        {QStringLiteral("favorite"), [&] { return QVariant(m.favorite()); }},
        {QStringLiteral("watchlist"), [&] { return QVariant(m.watchlist()); }},
        {QStringLiteral("type"), [&] { return optional(m.type()); }},
        {QStringLiteral("season_number"), [&] { return optional(m.seasonNumber()); }},
        {QStringLiteral("episode_number"), [&] { return optional(m.episodeNumber()); }},
        {QStringLiteral("tmdb_backdrop_url"), [&] { return optional(m.tmdbBackdropUrl()); }},
    };
    return fields.value(key)();
}

// One comparable text for a value and its type, so that 7 and 7.0 differ.
QString shown(const QVariant &v)
{
    if (!v.isValid())
        return QStringLiteral("none");
    return QString::fromLatin1(v.metaType().name()) + QLatin1Char(':') + v.toString();
}

const QVariant none;

} // namespace

class MediaTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsField_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value"); // JSON text; empty: the key is missing
        QTest::addColumn<QVariant>("expected");

        QTest::newRow("id missing") << "id" << QByteArray() << QVariant(QString());
        QTest::newRow("owner null") << "owner" << QByteArray("null") << QVariant(QString());
        QTest::newRow("title as number") << "title" << QByteArray("42") << QVariant(QStringLiteral("42"));
        QTest::newRow("title as flag") << "title" << QByteArray("true") << QVariant(QStringLiteral("true"));
        QTest::newRow("imdb id missing") << "imdb_id" << QByteArray() << none;
        QTest::newRow("imdb id empty stays empty") << "imdb_id" << QByteArray("\"\"") << QVariant(QString(""));
        QTest::newRow("genre keeps its blanks")
            << "genre" << QByteArray("\" Drame \"") << QVariant(QStringLiteral(" Drame "));
        QTest::newRow("tmdb id as number") << "tmdb_id" << QByteArray("603") << QVariant(QStringLiteral("603"));
        QTest::newRow("runtime as real") << "runtime" << QByteArray("2.5") << QVariant(QStringLiteral("2.5"));
        QTest::newRow("overview null") << "overview" << QByteArray("null") << none;
        QTest::newRow("info hash is read")
            << "torrent_info_hash" << QByteArray("\"abc\"") << QVariant(QStringLiteral("abc"));

        QTest::newRow("debrid id missing") << "debrid_service_id" << QByteArray() << none;
        QTest::newRow("debrid id null") << "debrid_service_id" << QByteArray("null") << none;
        QTest::newRow("debrid id empty") << "debrid_service_id" << QByteArray("\"\"") << none;
        QTest::newRow("debrid id two blanks") << "debrid_service_id" << QByteArray("\"  \"") << none;
        QTest::newRow("debrid id text null") << "debrid_service_id" << QByteArray("\"null\"") << none;
        QTest::newRow("debrid id text null in blanks") << "debrid_service_id" << QByteArray("\" null \"") << none;
        QTest::newRow("debrid id NULL is an id")
            << "debrid_service_id" << QByteArray("\"NULL\"") << QVariant(QStringLiteral("NULL"));
        QTest::newRow("debrid id keeps its blanks")
            << "debrid_service_id" << QByteArray("\"  job-42 \"") << QVariant(QStringLiteral("  job-42 "));
        QTest::newRow("debrid id as number")
            << "debrid_service_id" << QByteArray("12345") << QVariant(QStringLiteral("12345"));

        QTest::newRow("year integer") << "year" << QByteArray("2019") << QVariant(2019);
        QTest::newRow("year zero") << "year" << QByteArray("0") << QVariant(0);
        QTest::newRow("year text") << "year" << QByteArray("\"2019\"") << QVariant(2019);
        QTest::newRow("year real 2019.0") << "year" << QByteArray("2019.0") << none;
        QTest::newRow("year real 2021.5") << "year" << QByteArray("2021.5") << none;
        QTest::newRow("year text 2021.0") << "year" << QByteArray("\"2021.0\"") << none;
        QTest::newRow("year word") << "year" << QByteArray("\"soon\"") << none;
        QTest::newRow("year flag") << "year" << QByteArray("true") << none;
        QTest::newRow("year missing") << "year" << QByteArray() << none;
        QTest::newRow("year beyond int") << "year" << QByteArray("3000000000") << none;
        QTest::newRow("season number text") << "season_number" << QByteArray("\"03\"") << QVariant(3);
        QTest::newRow("episode number null") << "episode_number" << QByteArray("null") << none;

        QTest::newRow("rating integer") << "imdb_rating" << QByteArray("7") << QVariant(7.0);
        QTest::newRow("rating real") << "imdb_rating" << QByteArray("8.7") << QVariant(8.7);
        QTest::newRow("rating text") << "imdb_rating" << QByteArray("\"7.4\"") << QVariant(7.4);
        QTest::newRow("rating word") << "imdb_rating" << QByteArray("\"good\"") << none;
        QTest::newRow("rating text nan") << "imdb_rating" << QByteArray("\"nan\"") << none;
        QTest::newRow("rating flag") << "imdb_rating" << QByteArray("true") << none;
        QTest::newRow("rating missing") << "imdb_rating" << QByteArray() << none;

        QTest::newRow("watched true") << "watched" << QByteArray("true") << QVariant(true);
        QTest::newRow("favorite text true") << "favorite" << QByteArray("\"true\"") << QVariant(false);
        QTest::newRow("watchlist number 1") << "watchlist" << QByteArray("1") << QVariant(false);
        QTest::newRow("watched null") << "watched" << QByteArray("null") << QVariant(false);
        QTest::newRow("favorite missing") << "favorite" << QByteArray() << QVariant(false);

        QTest::newRow("status missing") << "status" << QByteArray() << QVariant(QStringLiteral("processing"));
        QTest::newRow("status null") << "status" << QByteArray("null") << QVariant(QStringLiteral("processing"));
        QTest::newRow("status empty") << "status" << QByteArray("\"\"") << QVariant(QString(""));
        QTest::newRow("status unknown kept")
            << "status" << QByteArray("\"queued\"") << QVariant(QStringLiteral("queued"));
        QTest::newRow("type missing") << "type" << QByteArray() << none;
    }

    void readsField()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(QVariant, expected);

        // Qt's JSON types keep every integral number as an integer, whether it was written 2019
        // or 2019.0, so the real 2019.0 reaches us as the integer 2019.
        QEXPECT_FAIL("year real 2019.0", "an integral real is an integer in QJsonValue", Continue);
        QCOMPARE(shown(field(Media::fromJson(recordWith(key, value)), key)), shown(expected));
    }

    void readsTimes_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QDateTime>("expected"); // invalid: the time of reading
        QTest::addColumn<QString>("writtenBack");

        const QDateTime utc(QDate(2026, 1, 2), QTime(10, 20, 30, 123), Qt::UTC);
        QTest::newRow("backend form") << QByteArray("\"2026-01-02 10:20:30.123Z\"") << utc
                                      << "2026-01-02T10:20:30.123Z";
        QTest::newRow("ISO with T") << QByteArray("\"2026-01-02T10:20:30.123Z\"") << utc << "2026-01-02T10:20:30.123Z";
        const QDateTime whole(QDate(2026, 1, 2), QTime(10, 20, 30), Qt::UTC);
        QTest::newRow("backend form without millis")
            << QByteArray("\"2026-01-02 10:20:30Z\"") << whole << "2026-01-02T10:20:30.000Z";
        QTest::newRow("ISO without millis")
            << QByteArray("\"2026-01-02T10:20:30Z\"") << whole << "2026-01-02T10:20:30.000Z";
        QTest::newRow("one digit of millis")
            << QByteArray("\"2026-01-02 10:20:30.1Z\"") << QDateTime(QDate(2026, 1, 2), QTime(10, 20, 30, 100), Qt::UTC)
            << "2026-01-02T10:20:30.100Z";
        QTest::newRow("lower-case zone") << QByteArray("\"2026-01-02 10:20:30.123z\"") << utc
                                         << "2026-01-02T10:20:30.123Z";
        QTest::newRow("hour 24 is the next midnight")
            << QByteArray("\"2026-01-02 24:00:00.000Z\"") << QDateTime(QDate(2026, 1, 3), QTime(0, 0), Qt::UTC)
            << "2026-01-03T00:00:00.000Z";
        QTest::newRow("offset") << QByteArray("\"2026-01-02T12:20:30.123+02:00\"")
                                << QDateTime(QDate(2026, 1, 2), QTime(12, 20, 30, 123), Qt::OffsetFromUTC, 7200)
                                << "2026-01-02T12:20:30.123+02:00";
        QTest::newRow("no zone is local")
            << QByteArray("\"2026-01-02T10:20:30\"") << QDateTime(QDate(2026, 1, 2), QTime(10, 20, 30), Qt::LocalTime)
            << "2026-01-02T10:20:30.000";
        QTest::newRow("missing") << QByteArray() << QDateTime() << QString();
        QTest::newRow("null") << QByteArray("null") << QDateTime() << QString();
        QTest::newRow("empty") << QByteArray("\"\"") << QDateTime() << QString();
        QTest::newRow("word") << QByteArray("\"yesterday\"") << QDateTime() << QString();
        QTest::newRow("no such day") << QByteArray("\"2026-02-30 10:20:30.000Z\"") << QDateTime() << QString();
        QTest::newRow("no such month") << QByteArray("\"2026-13-02 10:20:30.000Z\"") << QDateTime() << QString();
        QTest::newRow("no such second") << QByteArray("\"2026-01-02 10:20:60.000Z\"") << QDateTime() << QString();
        QTest::newRow("year zero") << QByteArray("\"0000-01-02 10:20:30.000Z\"") << QDateTime() << QString();
        QTest::newRow("a digit of another script")
            << QByteArray("\"\\u0662026-01-02 10:20:30.000Z\"") << QDateTime() << QString();
        QTest::newRow("a letter for a digit") << QByteArray("\"2026-0a-02 10:20:30.000Z\"") << QDateTime() << QString();
        QTest::newRow("number") << QByteArray("1767349230") << QDateTime() << QString();
    }

    void readsTimes()
    {
        QFETCH(QByteArray, value);
        QFETCH(QDateTime, expected);
        QFETCH(QString, writtenBack);

        const QDateTime before = QDateTime::currentDateTime();
        const auto media = Media::fromJson(recordWith(QStringLiteral("created"), value));
        const QDateTime after = QDateTime::currentDateTime();

        if (expected.isValid()) {
            QCOMPARE(media.created(), expected);
            QCOMPARE(media.created().timeSpec(), expected.timeSpec());
            QCOMPARE(media.toJson().value(QStringLiteral("created")).toString(), writtenBack);
        } else {
            QVERIFY(media.created() >= before && media.created() <= after);
            QCOMPARE(media.created().timeSpec(), Qt::LocalTime);
        }
        // `updated` is missing in every row.
        QVERIFY(media.updated() >= before && media.updated() <= after);
    }

    void writesKeysInFieldOrderWithoutInfoHash()
    {
        const auto media = Media::fromJson(parse(R"({"id": "m1", "title": "T", "torrent_info_hash": "abc"})"));
        QStringList keys;
        for (const auto &entry : media.toJsonEntries())
            keys << entry.first;
        const QStringList expected{"id", "title", "imdb_id", "tmdb_id", "year", "genre", "director", "actors",
            "poster_path", "poster_image", "overview", "imdb_rating", "runtime", "torrent_file", "debrid_service_id",
            "status", "owner", "watched", "favorite", "watchlist", "type", "magnet_link", "season_number",
            "episode_number", "created", "updated", "fanart_background_url", "fanart_logo_url", "tmdb_backdrop_url"};
        QCOMPARE(keys, expected);
        QCOMPARE(media.toJson().size(), 29);
        QVERIFY(!media.toJson().contains(QStringLiteral("torrent_info_hash")));
    }

    void writesValuesWithTheirTypes_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QByteArray>("written");

        QTest::newRow("every field") << QByteArray(R"({
            "id": "m1", "title": "Breaking Bad - S01E05", "imdb_id": "tt0903747-S01E05", "tmdb_id": 1396,
            "year": "2008", "genre": "Drame", "director": "", "actors": "Bryan Cranston",
            "poster_path": "/p.jpg", "poster_image": "poster_abc.jpg", "overview": "Walt.",
            "imdb_rating": "9.5", "runtime": "47", "torrent_file": "ep.torrent", "torrent_info_hash": "abc",
            "debrid_service_id": " job-1 ", "status": "ready", "owner": "u1", "watched": true,
            "favorite": "true", "watchlist": false, "type": "serie", "magnet_link": "magnet:?xt=urn:btih:ABC",
            "season_number": 1, "episode_number": "5", "created": "2026-01-02 10:20:30.123Z",
            "updated": "2026-01-03 11:00:00.000Z", "fanart_background_url": "", "fanart_logo_url": null,
            "tmdb_backdrop_url": "/b.jpg", "collectionName": "media"})")
                                     << QByteArray(R"({
            "id": "m1", "title": "Breaking Bad - S01E05", "imdb_id": "tt0903747-S01E05", "tmdb_id": "1396",
            "year": 2008, "genre": "Drame", "director": "", "actors": "Bryan Cranston",
            "poster_path": "/p.jpg", "poster_image": "poster_abc.jpg", "overview": "Walt.",
            "imdb_rating": 9.5, "runtime": "47", "torrent_file": "ep.torrent",
            "debrid_service_id": " job-1 ", "status": "ready", "owner": "u1", "watched": true,
            "favorite": false, "watchlist": false, "type": "serie", "magnet_link": "magnet:?xt=urn:btih:ABC",
            "season_number": 1, "episode_number": 5, "created": "2026-01-02T10:20:30.123Z",
            "updated": "2026-01-03T11:00:00.000Z", "fanart_background_url": "", "fanart_logo_url": null,
            "tmdb_backdrop_url": "/b.jpg"})");
        QTest::newRow("nothing but times") << QByteArray(R"({"created": "2026-01-02T10:20:30Z",
                                                             "updated": "2026-01-02T10:20:30Z"})")
                                           << QByteArray(R"({
            "id": "", "title": "", "imdb_id": null, "tmdb_id": null, "year": null, "genre": null,
            "director": null, "actors": null, "poster_path": null, "poster_image": null, "overview": null,
            "imdb_rating": null, "runtime": null, "torrent_file": null, "debrid_service_id": null,
            "status": "processing", "owner": "", "watched": false, "favorite": false, "watchlist": false,
            "type": null, "magnet_link": null, "season_number": null, "episode_number": null,
            "created": "2026-01-02T10:20:30.000Z", "updated": "2026-01-02T10:20:30.000Z",
            "fanart_background_url": null, "fanart_logo_url": null, "tmdb_backdrop_url": null})");
    }

    void writesValuesWithTheirTypes()
    {
        QFETCH(QByteArray, record);
        QFETCH(QByteArray, written);

        const QJsonObject actual = Media::fromJson(parse(record)).toJson();
        const QJsonObject expected = parse(written);
        QCOMPARE(actual.keys(), expected.keys());
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            const QJsonValue value = actual.value(it.key());
            // Same value and same kind: an integer stays an integer, a null stays a null.
            QVERIFY2(value == it.value() && value.toVariant().metaType() == it.value().toVariant().metaType(),
                qPrintable(it.key()));
        }
    }

    void buildsBackdropUrl_data()
    {
        QTest::addColumn<QString>("imageBase");
        QTest::addColumn<QVariant>("path"); // invalid: none
        QTest::addColumn<QVariant>("expected");

        const QString base = QStringLiteral("https://image.tmdb.org");
        const QString url = QStringLiteral("https://image.tmdb.org/t/p/w1280/abc.jpg");
        QTest::newRow("leading slash") << base << QVariant(QStringLiteral("/abc.jpg")) << QVariant(url);
        QTest::newRow("no leading slash") << base << QVariant(QStringLiteral("abc.jpg")) << QVariant(url);
        QTest::newRow("base with slash") << QStringLiteral("https://image.tmdb.org/")
                                         << QVariant(QStringLiteral("abc.jpg")) << QVariant(url);
        QTest::newRow("other base") << QStringLiteral("http://127.0.0.1:8123") << QVariant(QStringLiteral("/abc.jpg"))
                                    << QVariant(QStringLiteral("http://127.0.0.1:8123/t/p/w1280/abc.jpg"));
        QTest::newRow("https url") << base << QVariant(QStringLiteral("https://assets.fanart.tv/b.jpg"))
                                   << QVariant(QStringLiteral("https://assets.fanart.tv/b.jpg"));
        QTest::newRow("http url") << base << QVariant(QStringLiteral("http://example.org/b.jpg"))
                                  << QVariant(QStringLiteral("http://example.org/b.jpg"));
        QTest::newRow("empty") << base << QVariant(QString("")) << none;
        QTest::newRow("none") << base << none << none;
    }

    void buildsBackdropUrl()
    {
        QFETCH(QString, imageBase);
        QFETCH(QVariant, path);
        QFETCH(QVariant, expected);

        const AppConfig saved = AppConfig::current();
        const auto restore = qScopeGuard([saved] { AppConfig::setCurrent(saved); });
        AppConfig config = saved;
        config.tmdbImageBase = QUrl(imageBase);
        AppConfig::setCurrent(config);

        const auto given = path.isValid() ? std::optional<QString>(path.toString()) : std::nullopt;
        QCOMPARE(shown(optional(TMDBUtils::buildBackdropUrl(given))), shown(expected));

        const auto media = Media(Media::Fields{.tmdbBackdropUrl = given});
        QCOMPARE(shown(optional(media.fullTmdbBackdropUrl())), shown(expected));
    }

    void picksBestBackground_data()
    {
        QTest::addColumn<QVariant>("backdrop");
        QTest::addColumn<QVariant>("fanart");
        QTest::addColumn<QVariant>("poster");
        QTest::addColumn<QVariant>("expected");

        const QVariant fanart(QStringLiteral("https://assets.fanart.tv/f.jpg"));
        const QVariant poster(QStringLiteral("https://image.tmdb.org/t/p/w500/p.jpg"));
        const QVariant empty(QString(""));
        QTest::newRow("backdrop first") << QVariant(QStringLiteral("/b.jpg")) << fanart << poster
                                        << QVariant(QStringLiteral("https://image.tmdb.org/t/p/w1280/b.jpg"));
        QTest::newRow("empty backdrop, fanart") << empty << fanart << poster << fanart;
        QTest::newRow("both empty, poster not consulted") << empty << empty << poster << empty;
        QTest::newRow("only a poster") << none << none << poster << poster;
        QTest::newRow("nothing") << empty << none << none << none;
    }

    void picksBestBackground()
    {
        QFETCH(QVariant, backdrop);
        QFETCH(QVariant, fanart);
        QFETCH(QVariant, poster);
        QFETCH(QVariant, expected);

        const AppConfig saved = AppConfig::current();
        const auto restore = qScopeGuard([saved] { AppConfig::setCurrent(saved); });
        AppConfig config = saved;
        config.tmdbImageBase = QUrl(QStringLiteral("https://image.tmdb.org"));
        AppConfig::setCurrent(config);

        auto text = [](const QVariant &v) { return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt; };
        const Media media(Media::Fields{
            .posterImage = text(poster), .fanartBackgroundUrl = text(fanart), .tmdbBackdropUrl = text(backdrop)});
        QCOMPARE(shown(optional(media.bestBackgroundUrl())), shown(expected));
    }

    void recognisesEpisodeRows_data()
    {
        QTest::addColumn<QVariant>("imdbId");
        QTest::addColumn<bool>("episodeRow");

        QTest::newRow("-S01E05") << QVariant(QStringLiteral("tt0903747-S01E05")) << true;
        QTest::newRow("inside the id") << QVariant(QStringLiteral("tt0903747-S12E34-extra")) << true;
        QTest::newRow("three-digit episode") << QVariant(QStringLiteral("tt0903747-S01E123")) << true;
        QTest::newRow("-S1E5") << QVariant(QStringLiteral("tt0903747-S1E5")) << false;
        QTest::newRow("-s01e05") << QVariant(QStringLiteral("tt0903747-s01e05")) << false;
        QTest::newRow("no dash") << QVariant(QStringLiteral("tt0903747S01E05")) << false;
        QTest::newRow("other digits") << QVariant(QStringLiteral("tt0903747-S٠١E٠٥")) << false;
        QTest::newRow("no suffix") << QVariant(QStringLiteral("tt0903747")) << false;
        QTest::newRow("empty") << QVariant(QString("")) << false;
        QTest::newRow("none") << none << false;
    }

    void recognisesEpisodeRows()
    {
        QFETCH(QVariant, imdbId);
        QFETCH(bool, episodeRow);

        const auto id = imdbId.isValid() ? std::optional<QString>(imdbId.toString()) : std::nullopt;
        QCOMPARE(Media(Media::Fields{.imdbId = id}).isEpisodeRow(), episodeRow);
        // A changed copy is judged by its own id.
        const Media other(Media::Fields{.imdbId = QStringLiteral("tt0903747-S02E03")});
        QCOMPARE(other.copyWith([&](Media::Fields &f) { f.imdbId = id; }).isEpisodeRow(), episodeRow);
        QCOMPARE(Media(Media::Fields{.imdbId = id})
                     .copyWith([](Media::Fields &f) { f.title = QStringLiteral("x"); })
                     .isEpisodeRow(),
            episodeRow);
    }

    // A record's status is the stored text matched exactly; what the program writes reads back as
    // the same value.
    void readsTheStatus_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<MediaStatus>("status");

        QTest::newRow("processing") << QStringLiteral("processing") << MediaStatus::processing;
        QTest::newRow("ready") << QStringLiteral("ready") << MediaStatus::ready;
        QTest::newRow("error") << QStringLiteral("error") << MediaStatus::error;
        QTest::newRow("another case") << QStringLiteral("Ready") << MediaStatus::unknown;
        QTest::newRow("spaces") << QStringLiteral(" ready") << MediaStatus::unknown;
        QTest::newRow("an episode's not_available") << QStringLiteral("not_available") << MediaStatus::unknown;
        QTest::newRow("the word unknown") << QStringLiteral("unknown") << MediaStatus::unknown;
        QTest::newRow("empty") << QStringLiteral("") << MediaStatus::unknown;
    }

    void readsTheStatus()
    {
        QFETCH(QString, stored);
        QFETCH(MediaStatus, status);

        const Media media = Media::fromJson(QJsonObject{{QStringLiteral("id"), QStringLiteral("abc")},
            {QStringLiteral("title"), QStringLiteral("Le Trône")}, {QStringLiteral("status"), stored}});
        QCOMPARE(mediaStatus(media), status);
        if (status != MediaStatus::unknown)
            QCOMPARE(mediaStatusText(status), stored);
    }

    // The published order is a stable sort by the key (equal keys keep the library's order),
    // without episode rows. The libraries reach each way the list sorts: keys of a small range,
    // times from far apart (up to the ends of what a time can hold), a time that is not valid,
    // titles that share a long beginning or are the beginning of another.
    void sortsAsAStableSortByTheKey_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("sortBy");
        for (const char *library : {"shared keys", "far apart", "invalid time"}) {
            for (const char *key : {"-created", "created", "title", "-title", "year", "-year", "rating"})
                QTest::addRow("%s, %s", library, key) << QString::fromLatin1(library) << QString::fromLatin1(key);
        }
    }

    void sortsAsAStableSortByTheKey()
    {
        QFETCH(QString, library);
        QFETCH(QString, sortBy);
        using Before = std::function<bool(const Media &, const Media &)>;
        const auto year = [](const Media &m) { return m.year().value_or(0); };
        const QHash<QString, Before> reference{
            {QStringLiteral("title"), [](const Media &a, const Media &b) { return a.title() < b.title(); }},
            {QStringLiteral("-title"), [](const Media &a, const Media &b) { return b.title() < a.title(); }},
            {QStringLiteral("year"), [=](const Media &a, const Media &b) { return year(a) < year(b); }},
            {QStringLiteral("-year"), [=](const Media &a, const Media &b) { return year(b) < year(a); }},
            {QStringLiteral("created"), [](const Media &a, const Media &b) { return a.created() < b.created(); }},
        };
        const Before newestFirst = [](const Media &a, const Media &b) { return b.created() < a.created(); };

        // "shared keys": few distinct titles, years and times, so that most keys are shared; some
        // times are the same instant written in other zones; a few records are episode rows.
        const QDateTime base = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
        const QDateTime farTimes[] = {QDateTime(QDate(-200000000, 1, 1), QTime(0, 0), Qt::UTC),
            QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC), base, QDateTime(QDate(9999, 12, 31), QTime(0, 0), Qt::UTC),
            QDateTime(QDate(200000000, 1, 1), QTime(0, 0), Qt::UTC)};
        const QString sharedTitles[] = {QStringLiteral("beta"), QStringLiteral("Alpha"), QStringLiteral("Älpha"),
            QStringLiteral("alpha"), QStringLiteral("")};
        const QString prefixTitles[] = {QStringLiteral("The Long Way"), QStringLiteral("The Long"),
            QStringLiteral("The Long Way Home"), QStringLiteral("The Long") + QChar(0), QStringLiteral("The Long Wax"),
            QStringLiteral("The Long Way Hom"), QStringLiteral("The Long Ways"), QStringLiteral("The Long \u00ff")};
        const int farYears[] = {-5000, 0, 1999, 1 << 30, -(1 << 30), 7};
        QList<Media> all;
        for (int i = 0; i < 60; ++i) {
            QDateTime created = base.addSecs((i * 7) % 5 * 3600);
            QString title = sharedTitles[(i * 3) % 5];
            std::optional<int> recordYear = i % 3 == 0 ? std::nullopt : std::optional<int>(1990 + i % 4);
            if (library == QLatin1String("far apart")) {
                created = farTimes[(i * 3) % 5];
                title = prefixTitles[(i * 5) % 8];
                recordYear = farYears[i % 6];
            } else if (library == QLatin1String("invalid time") && i % 7 == 3) {
                created = QDateTime();
            }
            if (i % 4 == 1 && created.isValid())
                created = created.toOffsetFromUtc(3600 * (i % 3));
            all.append(Media(Media::Fields{
                .id = QString::number(i),
                .title = title,
                .imdbId = i % 9 == 4 ? QStringLiteral("tt1-S01E%1").arg(i, 2, 10, QLatin1Char('0'))
                                     : QStringLiteral("tt%1").arg(i),
                .year = recordYear,
                .created = created,
            }));
        }

        const auto expectedOf = [&](const QList<Media> &records) {
            QStringList ids;
            QList<Media> expected;
            std::copy_if(records.begin(), records.end(), std::back_inserter(expected),
                [](const Media &m) { return !m.isEpisodeRow(); });
            std::stable_sort(expected.begin(), expected.end(), reference.value(sortBy, newestFirst));
            for (const auto &m : expected)
                ids.append(m.id());
            return ids;
        };
        MediaFilters filters;
        filters.sortBy = sortBy;
        const auto ids = [](const QList<Media> &list) {
            QStringList out;
            for (const auto &m : list)
                out.append(m.id());
            return out;
        };
        QCOMPARE(ids(MediaNotifier::applyFiltersAndSort(all, filters)), expectedOf(all));

        // The title order kept from one sort to the next follows the list: a record read again
        // with another title, artwork that arrived (the same title), a record more.
        MediaNotifier::TitleOrder titles;
        QCOMPARE(ids(MediaNotifier::applyFiltersAndSort(all, filters, titles)), expectedOf(all));
        all[10] = all[10].copyWith([](Media::Fields &fields) { fields.title = QStringLiteral("Alphabet"); });
        all[20] = all[20].copyWith([](Media::Fields &fields) { fields.posterPath = QStringLiteral("/p.jpg"); });
        QCOMPARE(ids(MediaNotifier::applyFiltersAndSort(all, filters, titles)), expectedOf(all));
        all.append(Media(Media::Fields{
            .id = QStringLiteral("new"), .title = QStringLiteral("Alpha"), .imdbId = QStringLiteral("tt99")}));
        QCOMPARE(ids(MediaNotifier::applyFiltersAndSort(all, filters, titles)), expectedOf(all));
    }
};

ZERLITH_TEST_GUILESS_MAIN(MediaTest)
#include "media_test.moc"
