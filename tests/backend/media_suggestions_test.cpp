#include "test_support.h"
#include "tmdb_stand_in.h"

#include "app/app_config.h"
#include "services/media_suggestions_service.h"
#include "state/provider_container.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QtTest>

using TestSupport::await;

namespace {

QJsonObject item(int id, const QString &date, double vote = 8.5, QJsonArray genres = {18}, bool poster = true)
{
    QJsonObject object{{QStringLiteral("id"), id}, {QStringLiteral("title"), QStringLiteral("Title %1").arg(id)},
        {QStringLiteral("vote_average"), vote}, {QStringLiteral("genre_ids"), genres}};
    if (!date.isNull())
        object.insert(QStringLiteral("release_date"), date);
    if (poster)
        object.insert(QStringLiteral("poster_path"), QStringLiteral("/p%1.jpg").arg(id));
    return object;
}

QJsonObject page(const QList<QJsonObject> &items, int totalPages = 1)
{
    QJsonArray results;
    for (const auto &i : items)
        results.append(i);
    return {{QStringLiteral("page"), 1}, {QStringLiteral("results"), results},
        {QStringLiteral("total_pages"), totalPages}, {QStringLiteral("total_results"), int(items.size())}};
}

QList<QJsonObject> range(int from, int count, const QString &date = QStringLiteral("2000-01-01"))
{
    QList<QJsonObject> items;
    for (int i = 0; i < count; ++i)
        items.append(item(from + i, date));
    return items;
}

QStringList ids(const QList<QJsonObject> &items)
{
    QStringList list;
    for (const auto &i : items)
        list.append(MediaSuggestionsService::idOf(i));
    return list;
}

Media movie(const QString &tmdbId, const QString &type = QStringLiteral("movie"), const QString &imdbId = {})
{
    return Media(Media::Fields{.id = QStringLiteral("rec1"),
        .title = QStringLiteral("Fixture"),
        .imdbId = imdbId.isEmpty() ? std::nullopt : std::optional<QString>(imdbId),
        .tmdbId = tmdbId.isEmpty() ? std::nullopt : std::optional<QString>(tmdbId),
        .type = type});
}

} // namespace

// The TMDb suggestions of a library record, against the TMDb stand-in.
class MediaSuggestionsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TmdbStandIn> m_tmdb;

    QStringList paths() const
    {
        QStringList list;
        for (const auto &request : m_tmdb->requests())
            list.append(request.path.mid(2));
        return list;
    }

    QList<QJsonObject> suggest(const Media &media)
    {
        return await(MediaSuggestionsService::getExternalSuggestions(media, {}));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_tmdb = std::make_unique<TmdbStandIn>();
        AppConfig config = AppConfig::current();
        config.tmdbApiBase = m_tmdb->apiBase();
        config.tmdbApiKey = TmdbStandIn::metadataKey;
        AppConfig::setCurrent(config);
    }

    void init()
    {
        m_tmdb->clearRequests();
        m_tmdb->clearFailures();
    }

    void noIdMeansNoRequest_data()
    {
        QTest::addColumn<QString>("tmdbId");
        QTest::newRow("none") << QString();
        QTest::newRow("empty") << QString(QLatin1String(""));
        QTest::newRow("zero") << QStringLiteral("0");
    }

    void noIdMeansNoRequest()
    {
        QFETCH(QString, tmdbId);
        QVERIFY(suggest(movie(tmdbId)).isEmpty());
        QVERIFY(m_tmdb->requests().isEmpty());
    }

    void aZeroIdIsLookedUpByTheImdbId()
    {
        m_tmdb->setAnswer(QStringLiteral("/movie/27205/similar"), page(range(500, 20)));
        const auto found = suggest(movie(QStringLiteral("0"), QStringLiteral("movie"), TmdbStandIn::movieImdbId));
        QCOMPARE(found.size(), 20);
        QCOMPARE(paths(), (QStringList{"/find/" + TmdbStandIn::movieImdbId, "/movie/27205/similar"}));

        // An IMDb id that TMDb does not know: nothing more is asked.
        m_tmdb->clearRequests();
        QVERIFY(suggest(movie(QString(), QStringLiteral("movie"), QStringLiteral("tt0000009"))).isEmpty());
        QCOMPARE(paths(), QStringList{"/find/tt0000009"});
    }

    // Twenty accepted similar titles are enough: no further request.
    void twentySimilarTitlesAreEnough()
    {
        QList<QJsonObject> similar = range(100, 20);
        similar.insert(3, item(999, QStringLiteral("2001-01-01"), 7.9)); // dropped
        m_tmdb->setAnswer(QStringLiteral("/movie/27205/similar"), page(similar));
        const auto found = suggest(movie(QStringLiteral("27205")));
        QCOMPARE(found.size(), 20);
        QVERIFY(!ids(found).contains(QStringLiteral("999")));
        QCOMPARE(paths(), QStringList{"/movie/27205/similar"});
    }

    // A movie falls back on recommendations, then on the best films of its first two genres;
    // duplicates go, animation and the movie itself never come, the newest come first and
    // undated ones last.
    void aMovieGathersFromEverySource_data()
    {
        QTest::addColumn<int>("totalPages");
        QTest::addColumn<QStringList>("discovered");
        // Pages 1 to 3 of each of the first two genres while nothing reached 20, none past the last.
        QTest::newRow("many pages") << 7 << QStringList{"28/1", "28/2", "28/3", "878/1", "878/2", "878/3"};
        QTest::newRow("one page") << 1 << QStringList{"28/1", "878/1"};
        QTest::newRow("two pages") << 2 << QStringList{"28/1", "28/2", "878/1", "878/2"};
    }

    void aMovieGathersFromEverySource()
    {
        QFETCH(int, totalPages);
        QFETCH(QStringList, discovered);
        m_tmdb->setAnswer(QStringLiteral("/movie/27205/similar"),
            page({item(1, QStringLiteral("2001-05-01")), item(2, QString()),
                item(3, QStringLiteral("2015"), 8.0, {16})}));
        m_tmdb->setAnswer(QStringLiteral("/movie/27205/recommendations"),
            page({item(1, QStringLiteral("2001-05-01")), item(4, QStringLiteral("2020-01-01"), 8.0, {}, false),
                item(5, QStringLiteral(""))}));
        m_tmdb->setAnswer(QStringLiteral("/movie/27205"),
            QJsonObject{{QStringLiteral("id"), 27205},
                {QStringLiteral("genres"),
                    QJsonArray{QJsonObject{{QStringLiteral("id"), 28}}, QJsonObject{{QStringLiteral("id"), 878}},
                        QJsonObject{{QStringLiteral("id"), 12}}}}});
        m_tmdb->setAnswer(QStringLiteral("/discover/movie"),
            page({item(27205, QStringLiteral("2010-07-16")), item(6, QStringLiteral("2012-01-01")),
                    item(7, QStringLiteral("2012-03-01"), 9.0, {16, 28})},
                totalPages));
        const auto found = suggest(movie(QStringLiteral("27205")));
        QCOMPARE(ids(found), (QStringList{"6", "1", "2", "5"}));

        QStringList asked;
        for (const auto &request : m_tmdb->requests()) {
            if (request.path.endsWith(QLatin1String("/discover/movie")))
                asked.append(request.query.queryItemValue(QStringLiteral("with_genres")) + QLatin1Char('/')
                    + request.query.queryItemValue(QStringLiteral("page")));
        }
        QCOMPARE(asked, discovered);
        QCOMPARE(m_tmdb->requests().size(), 3 + discovered.size());
    }

    void neverMoreThanTwenty()
    {
        m_tmdb->setAnswer(QStringLiteral("/movie/27205/similar"), page(range(100, 12, QStringLiteral("1999-01-01"))));
        m_tmdb->setAnswer(
            QStringLiteral("/movie/27205/recommendations"), page(range(200, 12, QStringLiteral("2005-01-01"))));
        const auto found = suggest(movie(QStringLiteral("27205")));
        QCOMPARE(found.size(), 20);
        // The newer recommendations push out the older similar titles.
        QCOMPARE(ids(found).mid(0, 12), ids(range(200, 12)));
        QCOMPARE(paths(), (QStringList{"/movie/27205/similar", "/movie/27205/recommendations"}));
    }

    void aSeriesUsesTheTvPathsOnly()
    {
        m_tmdb->setAnswer(QStringLiteral("/tv/1399/similar"), page({item(10, QStringLiteral("2011"), 9.0, {16})}));
        m_tmdb->setAnswer(QStringLiteral("/tv/1399/recommendations"), page({item(11, QStringLiteral("2012"))}));
        const auto found = suggest(movie(QStringLiteral("1399"), QStringLiteral("serie")));
        QCOMPARE(ids(found), (QStringList{"11", "10"}));
        QCOMPARE(paths(), (QStringList{"/tv/1399/similar", "/tv/1399/recommendations"}));
    }

    void anAnimeGetsAnimationFilmsButNotItself()
    {
        m_tmdb->setAnswer(QStringLiteral("/tv/37854/similar"), page({item(20, QStringLiteral("2010"), 9.0, {18})}));
        m_tmdb->setAnswer(
            QStringLiteral("/tv/37854/recommendations"), page({item(21, QStringLiteral("2011"), 9.0, {16})}));
        m_tmdb->setAnswer(QStringLiteral("/discover/movie"),
            page({item(37854, QStringLiteral("2012"), 9.0, {16}), item(22, QStringLiteral("2013"), 9.0, {16})}, 3));
        const auto found = suggest(movie(QStringLiteral("37854"), QStringLiteral("Anime")));
        QCOMPARE(ids(found), (QStringList{"22", "21"}));
        for (const auto &request : m_tmdb->requests()) {
            if (request.path.endsWith(QLatin1String("/discover/movie")))
                QCOMPARE(request.query.queryItemValue(QStringLiteral("with_genres")), QStringLiteral("16"));
        }
        QCOMPARE(paths().count(QStringLiteral("/discover/movie")), 3);
    }

    // A failing source gives nothing, and the others still count; all failing gives an empty list.
    void failuresGiveWhatTheOtherSourcesGive_data()
    {
        QTest::addColumn<int>("failure");
        QTest::newRow("server error") << int(TmdbStandIn::Failure::ServerError);
        QTest::newRow("malformed") << int(TmdbStandIn::Failure::MalformedBody);
        QTest::newRow("wrong kind") << int(TmdbStandIn::Failure::WrongKind);
        QTest::newRow("unauthorized") << int(TmdbStandIn::Failure::Unauthorized);
    }

    void failuresGiveWhatTheOtherSourcesGive()
    {
        QFETCH(int, failure);
        m_tmdb->setAnswer(QStringLiteral("/tv/1399/similar"), page({item(10, QStringLiteral("2011"))}));
        m_tmdb->setAnswer(QStringLiteral("/tv/1399/recommendations"), page({item(11, QStringLiteral("2012"))}));
        m_tmdb->fail(QStringLiteral("/tv/1399/similar"), TmdbStandIn::Failure(failure));
        QCOMPARE(ids(suggest(movie(QStringLiteral("1399"), QStringLiteral("tv")))), QStringList{"11"});

        m_tmdb->fail(QStringLiteral("/"), TmdbStandIn::Failure(failure));
        QVERIFY(suggest(movie(QStringLiteral("27205"))).isEmpty());
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TestSupport::Guarded<MediaSuggestionsTest> test;
    return QTest::qExec(&test, argc, argv);
}

#include "media_suggestions_test.moc"
