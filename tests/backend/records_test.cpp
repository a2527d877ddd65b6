#include "pocketbase_fixture.h"
#include "test_support.h"

#include "models/episode.h"
#include "models/media.h"
#include "models/season.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QtTest>

using TestSupport::await;

Q_DECLARE_METATYPE(Media::Fields)
Q_DECLARE_METATYPE(Season::Fields)
Q_DECLARE_METATYPE(Episode::Fields)

namespace {

QString shown(const QJsonValue &value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

// The body of a create: the record's own JSON without the fields the server sets.
QJsonObject createBody(QJsonObject json)
{
    for (const auto *key : {"id", "created", "updated"})
        json.remove(QLatin1String(key));
    return json;
}

// Compares a reading with what was written, key by key. A field written as none comes back as the
// server's empty value of its column, given by `unsetValue`.
void compareWithWritten(const JsonEntries &written, const QJsonObject &read,
    const std::function<QJsonValue(const QString &)> &unsetValue,
    const QStringList &skipped = {QStringLiteral("id"), QStringLiteral("created"), QStringLiteral("updated")})
{
    for (const auto &[key, value] : written) {
        if (skipped.contains(key))
            continue;
        const QJsonValue expected = value.isNull() ? unsetValue(key) : value;
        QVERIFY2(read.value(key) == expected,
            qPrintable(QStringLiteral("%1: read %2, expected %3").arg(key, shown(read.value(key)), shown(expected))));
    }
}

// The server's times: its own "YYYY-MM-DD HH:MM:SS.sssZ" texts, read in UTC, close to now.
void verifyServerTimes(
    const RecordModel &record, const QDateTime &created, const QDateTime &updated, const QJsonObject &writtenBack)
{
    static const QRegularExpression backendForm(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}Z$)"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const auto &[key, time] :
        {std::pair{QStringLiteral("created"), created}, std::pair{QStringLiteral("updated"), updated}}) {
        const QString raw = record.getStringValue(key);
        QVERIFY2(backendForm.match(raw).hasMatch(), qPrintable(raw));
        QCOMPARE(time.timeSpec(), Qt::UTC);
        QVERIFY2(qAbs(time.secsTo(now)) < 60, qPrintable(raw));
        QCOMPARE(writtenBack.value(key).toString(), QString(raw).replace(10, 1, QLatin1Char('T')));
    }
}

} // namespace

class RecordsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PocketBaseFixture> m_backend;

    struct Series {
        std::unique_ptr<PocketBaseClient> client;
        QString id;
    };

    Series makeSeries()
    {
        const auto user = m_backend->createUser();
        Series series{m_backend->signIn(user), {}};
        const QJsonObject body{{QStringLiteral("title"), QStringLiteral("Breaking Bad")},
            {QStringLiteral("type"), QStringLiteral("serie")}, {QStringLiteral("owner"), user.id}};
        series.id = await(series.client->collection(QStringLiteral("media")).create(body)).id();
        return series;
    }

    Season createSeason(PocketBaseClient &client, const QString &seriesId, int number)
    {
        const Season season(
            Season::Fields{.title = Season::derivedTitle(number), .seasonNumber = number, .seriesId = seriesId});
        const auto created = await(client.collection(QStringLiteral("seasons")).create(createBody(season.toJson())));
        return Season::fromJson(created.data());
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_backend = std::make_unique<PocketBaseFixture>();
        QVERIFY2(m_backend->start(), qPrintable(m_backend->error()));
    }

    void cleanupTestCase() { m_backend.reset(); }

    void mediaReadsBackAsWritten_data()
    {
        QTest::addColumn<Media::Fields>("fields");

        QTest::newRow("movie with every field") << Media::Fields{.title = QStringLiteral("Matrix"),
            .imdbId = QStringLiteral("tt0133093"),
            .tmdbId = QStringLiteral("603"),
            .year = 1999,
            .genre = QStringLiteral("Action, Science-Fiction"),
            .director = QStringLiteral("Lana Wachowski, Lilly Wachowski"),
            .actors = QStringLiteral("Keanu Reeves, Carrie-Anne Moss"),
            .posterPath = QStringLiteral("/p.jpg"),
            .posterImage = QStringLiteral("https://image.tmdb.org/t/p/w500/p.jpg"),
            .overview = QStringLiteral("Néo découvre « la Matrice ».\nSuite."),
            .imdbRating = 8.7,
            .runtime = QStringLiteral("136 min"),
            .debridServiceId = QStringLiteral("https://debrid.example/dl/abc?token=1&x=2"),
            .status = QStringLiteral("ready"),
            .watched = true,
            .favorite = true,
            .type = QStringLiteral("movie"),
            .magnetLink = QStringLiteral("magnet:?xt=urn:btih:ABCDEF&dn=The+Matrix"),
            .seasonNumber = 0,
            .episodeNumber = 0,
            .fanartBackgroundUrl = QStringLiteral("https://assets.fanart.tv/bg.jpg"),
            .fanartLogoUrl = QStringLiteral("https://assets.fanart.tv/logo.png"),
            .tmdbBackdropUrl = QStringLiteral("/backdrop.jpg")};
        QTest::newRow("episode row, job id in blanks, rating 7")
            << Media::Fields{.title = QStringLiteral("Breaking Bad - S01E05 - Gray Matter"),
                   .imdbId = QStringLiteral("tt0903747-S01E05"),
                   .tmdbId = QStringLiteral("1396"),
                   .imdbRating = 7.0,
                   .debridServiceId = QStringLiteral("  job-42 "),
                   .watchlist = true,
                   .type = QStringLiteral("serie"),
                   .seasonNumber = 1,
                   .episodeNumber = 5};
        QTest::newRow("empty texts, debrid id null") << Media::Fields{.title = QString(""),
            .imdbId = QString(""),
            .genre = QString(""),
            .debridServiceId = QStringLiteral("null"),
            .status = QStringLiteral("error"),
            .type = QStringLiteral("anime"),
            .fanartBackgroundUrl = QString(""),
            .tmdbBackdropUrl = QString("")};
    }

    void mediaReadsBackAsWritten()
    {
        QFETCH(Media::Fields, fields);
        const auto user = m_backend->createUser();
        auto client = m_backend->signIn(user);
        fields.owner = user.id;
        const Media written(fields);

        QJsonObject body = createBody(written.toJson());
        body.remove(QStringLiteral("torrent_file"));
        const auto created = await(client->collection(QStringLiteral("media")).create(body));
        const auto record = await(client->collection(QStringLiteral("media")).getOne(created.id()));
        const Media read = Media::fromJson(record.data());

        QCOMPARE(read.id(), created.id());
        const QSet<QString> numbers{QStringLiteral("year"), QStringLiteral("imdb_rating"),
            QStringLiteral("season_number"), QStringLiteral("episode_number")};
        // A debrid id of "null" is stored as written and reads as none.
        JsonEntries expected = written.toJsonEntries();
        if (written.debridServiceId() == QStringLiteral("null")) {
            QCOMPARE(record.getStringValue(QStringLiteral("debrid_service_id")), QStringLiteral("null"));
            for (auto &entry : expected) {
                if (entry.first == QLatin1String("debrid_service_id"))
                    entry.second = QJsonValue::Null;
            }
        }
        compareWithWritten(expected, read.toJson(), [&](const QString &key) {
            if (numbers.contains(key))
                return QJsonValue(0);
            // The server's unset text is blank, and a blank debrid id reads as none.
            if (key == QLatin1String("debrid_service_id"))
                return QJsonValue(QJsonValue::Null);
            return QJsonValue(QString(""));
        });
        QCOMPARE(read.torrentFile(), QString(""));
        QCOMPARE(read.torrentInfoHash(), QString(""));
        verifyServerTimes(record, read.created(), read.updated(), read.toJson());
    }

    void mediaWithOnlyTitleAndOwner()
    {
        const auto user = m_backend->createUser();
        auto client = m_backend->signIn(user);
        const auto created = await(client->collection(QStringLiteral("media"))
                                       .create(QJsonObject{{QStringLiteral("title"), QStringLiteral("Bare")},
                                           {QStringLiteral("owner"), user.id}}));
        const Media read = Media::fromJson(created.data());

        // The server answers "" and 0 for what was not set; those are values, not none, except
        // the blank debrid id.
        QJsonObject expected = QJsonDocument::fromJson(R"({
            "title": "Bare", "imdb_id": "", "tmdb_id": "", "year": 0, "genre": "", "director": "", "actors": "",
            "poster_path": "", "poster_image": "", "overview": "", "imdb_rating": 0, "runtime": "",
            "torrent_file": "", "debrid_service_id": null, "status": "", "watched": false,
            "favorite": false, "watchlist": false, "type": "", "magnet_link": "", "season_number": 0,
            "episode_number": 0, "fanart_background_url": "", "fanart_logo_url": "", "tmdb_backdrop_url": ""})")
                                   .object();
        expected.insert(QStringLiteral("owner"), user.id);
        const QJsonObject actual = createBody(read.toJson());
        QCOMPARE(actual.keys(), expected.keys());
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QVERIFY2(actual.value(it.key()) == it.value(), qPrintable(it.key()));
        QCOMPARE(read.torrentInfoHash(), QString(""));
        QVERIFY(!read.isEpisodeRow());
        QCOMPARE(read.bestBackgroundUrl(), QString(""));
        verifyServerTimes(created, read.created(), read.updated(), read.toJson());
    }

    void seasonReadsBackAsWritten_data()
    {
        QTest::addColumn<Season::Fields>("fields");

        QTest::newRow("season 1") << Season::Fields{.title = QStringLiteral("Saison 1"),
            .seasonNumber = 1,
            .overview = QStringLiteral("Walter White, professeur de chimie."),
            .posterImage = QStringLiteral("https://image.tmdb.org/t/p/w500/s1.jpg"),
            .year = QStringLiteral("2008")};
        QTest::newRow("specials, nothing optional")
            << Season::Fields{.title = QStringLiteral("Spéciaux"), .seasonNumber = 0, .isSpecial = true};
    }

    void seasonReadsBackAsWritten()
    {
        QFETCH(Season::Fields, fields);
        auto series = makeSeries();
        fields.seriesId = series.id;
        const Season written(fields);

        const auto created
            = await(series.client->collection(QStringLiteral("seasons")).create(createBody(written.toJson())));
        const auto record = await(series.client->collection(QStringLiteral("seasons")).getOne(created.id()));
        const Season read = Season::fromJson(record.data());

        QCOMPARE(read.id(), created.id());
        QCOMPARE(read.displayTitle(), written.displayTitle());
        compareWithWritten(
            written.toJsonEntries(), read.toJson(), [](const QString &) { return QJsonValue(QString("")); });
        verifyServerTimes(record, read.created(), read.updated(), read.toJson());
    }

    void episodeReadsBackAsWritten_data()
    {
        QTest::addColumn<Episode::Fields>("fields");

        QTest::newRow("watched, ready to play") << Episode::Fields{.title = QStringLiteral("Gray Matter"),
            .episodeNumber = 5,
            .overview = QStringLiteral("Walt refuse l'aide de ses anciens associés."),
            .thumbnailImage = QStringLiteral("https://image.tmdb.org/t/p/w300/e5.jpg"),
            .runtime = QStringLiteral("47"),
            .rating = 8.0,
            .airDate = QStringLiteral("2008-02-24"),
            .torrentFile = QStringLiteral("bb.s01e05.torrent"),
            .magnetLink = QStringLiteral("magnet:?xt=urn:btih:ABC"),
            .debridServiceId = QStringLiteral("https://debrid.example/dl/e5"),
            .status = EpisodeStatus::ready,
            .watched = true,
            .watchProgress = 100.0,
            .tmdbBackdropUrl = QStringLiteral("/e5.jpg"),
            .fanartBackgroundUrl = QStringLiteral("https://assets.fanart.tv/bg.jpg"),
            .posterImage = QStringLiteral("https://image.tmdb.org/t/p/w500/p.jpg")};
        QTest::newRow("partly watched, nothing optional") << Episode::Fields{.title = QStringLiteral("Pilot"),
            .episodeNumber = 1,
            .status = EpisodeStatus::processing,
            .watchProgress = 42.5};
        QTest::newRow("not available") << Episode::Fields{
            .title = QString(""), .episodeNumber = 0, .status = EpisodeStatus::notAvailable};
    }

    void episodeReadsBackAsWritten()
    {
        QFETCH(Episode::Fields, fields);
        auto series = makeSeries();
        const Season season = createSeason(*series.client, series.id, 1);
        fields.seasonId = season.id();
        const Episode written(fields);

        QJsonObject body = createBody(written.toJson());
        body.insert(QStringLiteral("series"), series.id);
        const auto created = await(series.client->collection(QStringLiteral("episodes")).create(body));
        const auto record = await(series.client->collection(QStringLiteral("episodes")).getOne(created.id()));
        const Episode read = Episode::fromJson(record.data());

        QCOMPARE(read.id(), created.id());
        QCOMPARE(read.canPlay(), written.canPlay());
        const QSet<QString> numbers{QStringLiteral("rating"), QStringLiteral("watch_progress")};
        compareWithWritten(written.toJsonEntries(), read.toJson(),
            [&](const QString &key) { return numbers.contains(key) ? QJsonValue(0) : QJsonValue(QString("")); });
        verifyServerTimes(record, read.created(), read.updated(), read.toJson());
    }

    // Records that other writers leave sparse (the season-pack import, for one) still read.
    void sparseServerRecordsRead()
    {
        auto series = makeSeries();
        const auto seasonRecord = await(series.client->collection(QStringLiteral("seasons"))
                                            .create(QJsonObject{{QStringLiteral("series"), series.id}}));
        const Season season = Season::fromJson(seasonRecord.data());
        QCOMPARE(season.seriesId(), series.id);
        QCOMPARE(season.seasonNumber(), 0);
        QCOMPARE(season.year(), QString(""));
        QVERIFY(!season.isSpecial());
        QCOMPARE(season.displayTitle(), QStringLiteral("Saison 0"));

        const QJsonObject imported{{QStringLiteral("series"), series.id}, {QStringLiteral("season_number"), 1},
            {QStringLiteral("episode_number"), 2}, {QStringLiteral("title"), QStringLiteral("Episode 2")},
            {QStringLiteral("status"), QStringLiteral("available")},
            {QStringLiteral("stream_url"), QStringLiteral("https://debrid.example/dl/2")}};
        const auto episodeRecord = await(series.client->collection(QStringLiteral("episodes")).create(imported));
        const Episode episode = Episode::fromJson(episodeRecord.data());
        QCOMPARE(episode.episodeNumber(), 2);
        QCOMPARE(episode.status(), EpisodeStatus::notAvailable);
        QCOMPARE(episode.seasonId(), QString(""));
        QCOMPARE(episode.rating(), 0.0);
        QCOMPARE(episode.watchProgress(), 0.0);
        QVERIFY(!episode.watched());
        QVERIFY(!episode.canPlay());
    }
};

ZERLITH_TEST_GUILESS_MAIN(RecordsTest)
#include "records_test.moc"
