#include "log_capture.h"
#include "silent_server.h"
#include "test_support.h"
#include "tmdb_stand_in.h"

#include "app/timings.h"
#include "services/tmdb_service.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QtTest>

using TestSupport::await;
using namespace std::chrono_literals;
using Failure = TmdbStandIn::Failure;

class TmdbServiceTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TmdbStandIn> m_tmdb;
    std::unique_ptr<TMDbService> m_service;
    std::unique_ptr<LogCapture> m_log;

    RecordedRequest lastRequest() const
    {
        const auto all = m_tmdb->requests();
        return all.isEmpty() ? RecordedRequest() : all.last();
    }

    // The query as it travelled, in order, with the key left out.
    QString sentQuery() const
    {
        QString query = lastRequest().query.toString(QUrl::FullyEncoded);
        const QString keyItem = QStringLiteral("api_key=") + TmdbStandIn::metadataKey;
        if (!query.startsWith(keyItem))
            return QStringLiteral("(the key did not come first) ") + query;
        query.remove(0, keyItem.size());
        return query.startsWith(QLatin1Char('&')) ? query.mid(1) : query;
    }

    // Runs one operation of the client by name, giving what it gave as text.
    QString run(const QString &operation)
    {
        auto &s = *m_service;
        const auto mapText = [](const std::optional<QJsonObject> &map) {
            return map ? QString::fromUtf8(QJsonDocument(*map).toJson(QJsonDocument::Compact)) : QStringLiteral("none");
        };
        const auto listText = [](const QList<QJsonObject> &list) {
            QStringList ids;
            for (const auto &item : list)
                ids.append(QString::number(item.value(QStringLiteral("id")).toInteger()));
            return QStringLiteral("[") + ids.join(QLatin1Char(',')) + QStringLiteral("]");
        };
        const QString movie = QString::number(TmdbStandIn::movieId);
        const QString series = QString::number(TmdbStandIn::seriesId);
        if (operation == QLatin1String("searchMulti"))
            return listText(await(s.searchMulti(QStringLiteral("Incep tion & été"))));
        if (operation == QLatin1String("getExternalIds movie"))
            return mapText(await(s.getExternalIds(movie, true)));
        if (operation == QLatin1String("getExternalIds tv"))
            return mapText(await(s.getExternalIds(series, false)));
        if (operation == QLatin1String("getMovieDetails"))
            return await(s.getMovieDetails(movie)).value_or(QJsonObject()).value(QStringLiteral("title")).toString();
        if (operation == QLatin1String("getTvDetails"))
            return await(s.getTvDetails(series)).value_or(QJsonObject()).value(QStringLiteral("name")).toString();
        if (operation == QLatin1String("getSeasonDetails")) {
            const auto season = await(s.getSeasonDetails(series, 2)).value_or(QJsonObject());
            return season.value(QStringLiteral("name")).toString() + QStringLiteral(", episodes: ")
                + QString::number(season.value(QStringLiteral("episodes")).toArray().size());
        }
        if (operation == QLatin1String("getEpisodeDetails")) {
            const auto episode = await(s.getEpisodeDetails(series, 1, 3));
            if (!episode)
                return QStringLiteral("none");
            return episode->value(QStringLiteral("name")).toString() + QStringLiteral(" (")
                + QString::number(episode->value(QStringLiteral("season_number")).toInt()) + QLatin1Char('x')
                + QString::number(episode->value(QStringLiteral("episode_number")).toInt()) + QStringLiteral(")");
        }
        if (operation == QLatin1String("getTmdbIdFromImdbId"))
            return await(s.getTmdbIdFromImdbId(TmdbStandIn::movieImdbId.mid(2))).value_or(QStringLiteral("none"));
        if (operation == QLatin1String("getMovieGenres"))
            return await(s.getMovieGenres(movie)).join(QLatin1Char(','));
        if (operation == QLatin1String("getSimilarMedia"))
            return listText(await(s.getSimilarMedia(movie, true)));
        if (operation == QLatin1String("getRecommendations tv"))
            return listText(await(s.getRecommendations(series, false)));
        if (operation == QLatin1String("getHighQualityMoviesByGenre"))
            return listText(await(s.getHighQualityMoviesByGenre(QStringLiteral("16"), 2)));
        return QStringLiteral("unknown operation");
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_tmdb = std::make_unique<TmdbStandIn>();
        QVERIFY(m_tmdb->isListening());
        m_log = std::make_unique<LogCapture>();
    }

    void init()
    {
        m_service = std::make_unique<TMDbService>(m_tmdb->apiBase(), TmdbStandIn::metadataKey);
        m_tmdb->clearFailures();
        m_tmdb->stopRedirecting();
        m_tmdb->clearRequests();
    }

    void cleanupTestCase()
    {
        for (const auto &line : m_log->lines()) {
            QVERIFY2(!line.contains(TmdbStandIn::metadataKey), qPrintable(line));
            QVERIFY2(!line.contains(QStringLiteral("api_key")), qPrintable(line));
        }
    }

    void operationsSendExactlyThisAndReadThat_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("result");
        const QString movie = QString::number(TmdbStandIn::movieId);
        const QString series = QString::number(TmdbStandIn::seriesId);
        QTest::newRow("search keeps films and series, in order")
            << "searchMulti"
            << "/3/search/multi"
            << "query=Incep%20tion%20%26%20%C3%A9t%C3%A9&language=fr-FR"
            << QStringLiteral("[%1,%2,%3]").arg(movie, series).arg(TmdbStandIn::secondMovieId);
        QTest::newRow("external ids of a film") << "getExternalIds movie"
                                                << "/3/movie/" + movie + "/external_ids"
                                                << ""
                                                << "{\"id\":27205,\"imdb_id\":\"tt1375666\"}";
        QTest::newRow("external ids of a series") << "getExternalIds tv"
                                                  << "/3/tv/" + series + "/external_ids"
                                                  << ""
                                                  << "{\"id\":1399,\"imdb_id\":\"tt0944947\"}";
        QTest::newRow("film details") << "getMovieDetails"
                                      << "/3/movie/" + movie << ""
                                      << "Inception";
        QTest::newRow("series details in TMDb's language") << "getTvDetails"
                                                           << "/3/tv/" + series << ""
                                                           << "Game of Thrones";
        QTest::newRow("season in French") << "getSeasonDetails"
                                          << "/3/tv/" + series + "/season/2"
                                          << "language=fr-FR"
                                          << "Saison 2, episodes: 3";
        QTest::newRow("episode in French") << "getEpisodeDetails"
                                           << "/3/tv/" + series + "/season/1/episode/3"
                                           << "language=fr-FR" << QStringLiteral("Épisode 3 (1x3)");
        QTest::newRow("find puts tt in front")
            << "getTmdbIdFromImdbId"
            << "/3/find/" + TmdbStandIn::movieImdbId << "external_source=imdb_id" << movie;
        QTest::newRow("genres in order") << "getMovieGenres"
                                         << "/3/movie/" + movie << ""
                                         << "28,878";
        QTest::newRow("similar films") << "getSimilarMedia"
                                       << "/3/movie/" + movie + "/similar"
                                       << "page=1" << QStringLiteral("[%1]").arg(TmdbStandIn::secondMovieId);
        QTest::newRow("series recommendations") << "getRecommendations tv"
                                                << "/3/tv/" + series + "/recommendations"
                                                << "page=1"
                                                << "[]";
        QTest::newRow("discover by genre")
            << "getHighQualityMoviesByGenre"
            << "/3/discover/movie"
            << "sort_by=vote_average.desc&vote_count.gte=100&vote_average.gte=8.0&with_genres=16&page=2"
            << QStringLiteral("[%1]").arg(TmdbStandIn::secondMovieId);
    }

    void operationsSendExactlyThisAndReadThat()
    {
        QFETCH(QString, operation);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QString, result);
        QCOMPARE(run(operation), result);
        QCOMPARE(m_tmdb->requests().size(), 1);
        const auto request = lastRequest();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path, path);
        QCOMPARE(sentQuery(), query);
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
    }

    // The genre lists in the language asked for, both asked at once, then never again.
    void genreNamesAreReadOncePerLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("drama");
        QTest::addColumn<QString>("sciFiSeries");
        QTest::newRow("French") << "fr-FR"
                                << "Drame"
                                << "Science-Fiction & Fantastique";
        QTest::newRow("English") << "en-US"
                                 << "Drama"
                                 << "Sci-Fi & Fantasy";
    }

    void genreNamesAreReadOncePerLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, drama);
        QFETCH(QString, sciFiSeries);
        const auto names = await(m_service->getGenreNames(language));
        QCOMPARE(names.movie.value(18), drama);
        QCOMPARE(names.tv.value(10765), sciFiSeries);
        QStringList sent;
        for (const auto &request : m_tmdb->requests())
            sent.append(request.path + QLatin1Char('?') + request.query.queryItemValue(QStringLiteral("language")));
        sent.sort();
        QCOMPARE(sent, (QStringList{"/3/genre/movie/list?" + language, "/3/genre/tv/list?" + language}));

        QCOMPARE(await(m_service->getGenreNames(language)).tv.value(10765), sciFiSeries);
        QCOMPARE(m_tmdb->requests().size(), 2);
    }

    // A list that could not be had gives no names and is asked for again next time.
    void aFailedGenreListIsAskedAgain()
    {
        m_tmdb->fail(QStringLiteral("/genre/tv"), Failure::ServerError);
        const auto partial = await(m_service->getGenreNames(QStringLiteral("fr-FR")));
        QCOMPARE(partial.movie.value(80), QStringLiteral("Crime"));
        QVERIFY(partial.tv.isEmpty());
        m_tmdb->clearFailures();
        QCOMPARE(await(m_service->getGenreNames(QStringLiteral("fr-FR"))).tv.value(18), QStringLiteral("Drame"));
        QCOMPARE(m_tmdb->requests().size(), 4);
    }

    void genreNumbersAreNamed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("series");
        QTest::addColumn<QString>("shown");
        QTest::newRow("film") << "18, 80" << false << "Drame, Crime";
        QTest::newRow("without blanks") << "18,80" << false << "Drame, Crime";
        QTest::newRow("series list first") << "10759, 18" << true << "Action & Adventure, Drame (série)";
        QTest::newRow("same number, other list") << "10759" << false << "Action & Adventure";
        QTest::newRow("a number of neither list stays") << "18, 424242" << false << "Drame, 424242";
        QTest::newRow("names stay") << "Drame, Crime" << false << "Drame, Crime";
        QTest::newRow("a mix stays") << "18, Crime" << false << "18, Crime";
        QTest::newRow("an empty part stays") << "18, , 80" << false << "18, , 80";
        QTest::newRow("empty") << "" << false << "";
    }

    void genreNumbersAreNamed()
    {
        QFETCH(QString, text);
        QFETCH(bool, series);
        QFETCH(QString, shown);
        const TMDbService::GenreNames names{{{18, QStringLiteral("Drame")}, {80, QStringLiteral("Crime")}},
            {{18, QStringLiteral("Drame (série)")}, {10759, QStringLiteral("Action & Adventure")}}};
        QCOMPARE(names.named(text, series), shown);
        QCOMPARE(TMDbService::GenreNames().named(text, series), text); // no names: as stored
    }

    void failuresGiveNothing_data()
    {
        QTest::addColumn<int>("failure");
        QTest::newRow("status 500") << int(Failure::ServerError);
        QTest::newRow("malformed body") << int(Failure::MalformedBody);
        QTest::newRow("body of the wrong kind") << int(Failure::WrongKind);
        QTest::newRow("refused key") << int(Failure::Unauthorized);
    }

    void failuresGiveNothing()
    {
        QFETCH(int, failure);
        m_tmdb->fail(QStringLiteral("/"), Failure(failure));
        const bool wrongKind = Failure(failure) == Failure::WrongKind;
        QCOMPARE(run(QStringLiteral("searchMulti")), QStringLiteral("[]"));
        QCOMPARE(run(QStringLiteral("getSimilarMedia")), QStringLiteral("[]"));
        QCOMPARE(run(QStringLiteral("getHighQualityMoviesByGenre")), QStringLiteral("[]"));
        QCOMPARE(run(QStringLiteral("getMovieGenres")), QString());
        QCOMPARE(run(QStringLiteral("getTmdbIdFromImdbId")), QStringLiteral("none"));
        // A well-formed object of the wrong shape is still an answer for the map operations.
        QCOMPARE(run(QStringLiteral("getExternalIds movie")) == QLatin1String("none"), !wrongKind);
    }

    // The search tells a failure from an empty answer, which is none.
    void searchAnswerNamesItsFailure_data()
    {
        using Cause = TMDbService::SearchAnswer::Failure;
        QTest::addColumn<int>("failure");
        QTest::addColumn<int>("cause");
        QTest::newRow("status 500") << int(Failure::ServerError) << int(Cause::ServerError);
        QTest::newRow("malformed body") << int(Failure::MalformedBody) << int(Cause::Unreadable);
        QTest::newRow("body of the wrong kind") << int(Failure::WrongKind) << int(Cause::Unreadable);
        QTest::newRow("refused key") << int(Failure::Unauthorized) << int(Cause::Refused);
        QTest::newRow("none") << int(Failure::None) << int(Cause::None);
    }

    void searchAnswerNamesItsFailure()
    {
        QFETCH(int, failure);
        QFETCH(int, cause);
        if (Failure(failure) != Failure::None)
            m_tmdb->fail(QStringLiteral("/search"), Failure(failure));
        const auto answer = await(m_service->searchMultiAnswer(QStringLiteral("Inception")));
        QCOMPARE(int(answer.failure), cause);
        QCOMPARE(answer.results.isEmpty(), answer.failed());

        m_tmdb->clearFailures();
        m_tmdb->setSearchAnswer(QStringLiteral("nothing"), QJsonArray());
        const auto empty = await(m_service->searchMultiAnswer(QStringLiteral("nothing")));
        QVERIFY(!empty.failed());
        QVERIFY(empty.results.isEmpty());
    }

    void searchOfAServerThatIsGoneFailsWithNoAnswer()
    {
        const QUrl closed(QStringLiteral("http://127.0.0.1:9/3"));
        TMDbService gone(closed, TmdbStandIn::metadataKey);
        const auto answer = await(gone.searchMultiAnswer(QStringLiteral("x")));
        QCOMPARE(answer.failure, TMDbService::SearchAnswer::Failure::NoAnswer);
        QCOMPARE(answer.status, 0);
    }

    void unknownIdsAndWrongKeysGiveNothing()
    {
        QCOMPARE(await(m_service->getMovieDetails(QStringLiteral("999999"))), std::nullopt);
        QCOMPARE(await(m_service->getTmdbIdFromImdbId(QStringLiteral("tt0000000"))), std::nullopt);
        QCOMPARE(await(m_service->getSeasonDetails(QString::number(TmdbStandIn::seriesId), 9)), std::nullopt);
        QCOMPARE(await(m_service->getEpisodeDetails(QString::number(TmdbStandIn::seriesId), 1, 9)), std::nullopt);
        QCOMPARE(await(m_service->getEpisodeDetails(QString::number(TmdbStandIn::seriesId), 9, 1)), std::nullopt);
        TMDbService wrongKey(m_tmdb->apiBase(), QStringLiteral("00000000000000000000000000000000"));
        QCOMPARE(await(wrongKey.searchMulti(QStringLiteral("x"))).size(), 0);
        QCOMPARE(await(wrongKey.getTvDetails(QString::number(TmdbStandIn::seriesId))), std::nullopt);
    }

    void findPrefersTheFilm()
    {
        QJsonObject both{{QStringLiteral("movie_results"), QJsonArray{QJsonObject{{QStringLiteral("id"), 11}}}},
            {QStringLiteral("tv_results"), QJsonArray{QJsonObject{{QStringLiteral("id"), 22}}}}};
        m_tmdb->setAnswer(QStringLiteral("/find/tt0000042"), both);
        QCOMPARE(await(m_service->getTmdbIdFromImdbId(QStringLiteral("tt0000042"))),
            std::optional<QString>(QStringLiteral("11")));
        both.insert(QStringLiteral("movie_results"), QJsonArray());
        m_tmdb->setAnswer(QStringLiteral("/find/tt0000042"), both);
        QCOMPARE(await(m_service->getTmdbIdFromImdbId(QStringLiteral("tt0000042"))),
            std::optional<QString>(QStringLiteral("22")));
    }

    void emptySearchIsStillSent()
    {
        QCOMPARE(await(m_service->searchMulti(QString())).size(), 3);
        QCOMPARE(sentQuery(), QStringLiteral("query=&language=fr-FR"));
    }

    // An id is digits (or "tt" and digits for find): anything else is never sent, so no id can
    // walk the path elsewhere with the key attached ("/3/movie/.." is the API root).
    void idsThatAreNotIdsAreNotSent_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("dot dot") << QStringLiteral("..");
        QTest::newRow("dot") << QStringLiteral(".");
        QTest::newRow("path") << QStringLiteral("1/../../tv/1399");
        QTest::newRow("control character") << QStringLiteral("1399\x1a");
        QTest::newRow("marker-like") << QStringLiteral("%2\x1b");
        QTest::newRow("empty") << QString();
        QTest::newRow("negative") << QStringLiteral("-1");
        QTest::newRow("letters") << QStringLiteral("27205a");
        QTest::newRow("blank inside") << QStringLiteral(" 27205");
    }

    void idsThatAreNotIdsAreNotSent()
    {
        QFETCH(QString, id);
        QCOMPARE(await(m_service->getMovieDetails(id)), std::nullopt);
        QCOMPARE(await(m_service->getTvDetails(id)), std::nullopt);
        QCOMPARE(await(m_service->getExternalIds(id, true)), std::nullopt);
        QCOMPARE(await(m_service->getSeasonDetails(id, 2)), std::nullopt);
        QCOMPARE(await(m_service->getEpisodeDetails(id, 2, 3)), std::nullopt);
        QCOMPARE(await(m_service->getSimilarMedia(id, true)).size(), 0);
        QCOMPARE(await(m_service->getRecommendations(id, false)).size(), 0);
        QCOMPARE(await(m_service->getMovieGenres(id)).size(), 0);
        QCOMPARE(await(m_service->getTmdbIdFromImdbId(id)), std::nullopt);
        QCOMPARE(await(m_service->getTmdbIdFromImdbId(QStringLiteral("tt") + id)), std::nullopt);
        QCOMPARE(m_tmdb->requests().size(), 0);

        // The same operations with a real id are sent.
        QVERIFY(await(m_service->getMovieDetails(QStringLiteral("27205"))));
        QCOMPARE(lastRequest().rawPath, QStringLiteral("/3/movie/27205"));
    }

    // What the stand-in refuses, as TMDb does, so that the client's requests are checked.
    void standInIsStrict_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("pathAndQuery");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("answerHolds");
        const QString key = QStringLiteral("api_key=") + TmdbStandIn::metadataKey;
        QTest::newRow("find without its source")
            << QByteArray("GET") << "/3/find/tt1375666?" + key << 422 << "\"status_code\":5";
        QTest::newRow("find with another source")
            << QByteArray("GET") << "/3/find/tt1375666?" + key + "&external_source=tvdb" << 422 << "\"status_code\":5";
        QTest::newRow("find of an unknown id")
            << QByteArray("GET") << "/3/find/tt0000001?" + key + "&external_source=imdb_id" << 200
            << "\"movie_results\":[]";
        QTest::newRow("episode") << QByteArray("GET") << "/3/tv/1399/season/2/episode/1?" + key << 200
                                 << "\"episode_number\":1";
        QTest::newRow("unknown episode") << QByteArray("GET") << "/3/tv/1399/season/2/episode/4?" + key << 404
                                         << "\"status_code\":34";
        QTest::newRow("details by POST") << QByteArray("POST") << "/3/movie/27205?" + key << 405
                                         << "\"status_code\":42";
        QTest::newRow("details by DELETE")
            << QByteArray("DELETE") << "/3/movie/27205?" + key << 405 << "\"status_code\":42";
        QTest::newRow("without a key") << QByteArray("GET") << QStringLiteral("/3/movie/27205") << 401
                                       << "\"status_code\":7";
    }

    void standInIsStrict()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, pathAndQuery);
        QFETCH(int, status);
        QFETCH(QString, answerHolds);
        QNetworkAccessManager network;
        const QUrl url(m_tmdb->baseUrl().toString() + pathAndQuery);
        std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(QNetworkRequest(url), method));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        QVERIFY(finished.wait(10000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        const QString body = QString::fromUtf8(reply->readAll());
        QVERIFY2(body.contains(answerHolds), qPrintable(body));
    }

    // The key travels in the query, which a server that moved puts in its redirect: one to another
    // server is not followed, that server gets nothing at all, and the call gives nothing. One on
    // the service's own origin is still followed.
    void redirectsStayWithTheService_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("sameOrigin");
        QTest::addColumn<QString>("nothing"); // what the operation gives when it fails
        const QList<QPair<QString, QString>> operations{
            {QStringLiteral("searchMulti"), QStringLiteral("[]")}, {QStringLiteral("getMovieDetails"), QString()}};
        for (const auto &[operation, nothing] : operations) {
            for (const int status : {302, 307}) {
                const QByteArray row = operation.toUtf8() + ": " + QByteArray::number(status);
                QTest::newRow(row + " to another server") << operation << status << false << nothing;
                QTest::newRow(row + " on its own server") << operation << status << true << nothing;
            }
        }
    }

    void redirectsStayWithTheService()
    {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(bool, sameOrigin);
        QFETCH(QString, nothing);
        const QString direct = run(operation);
        QVERIFY(direct != nothing);
        QStringList paths; // each request once to the old address, and once more where it was sent
        for (const auto &request : m_tmdb->requests())
            paths << QStringLiteral("/moved") + request.path << request.path;

        StandInServer elsewhere;
        QVERIFY(elsewhere.isListening());
        m_tmdb->clearRequests();
        if (sameOrigin) {
            const QUrl moved(m_tmdb->baseUrl().toString() + QStringLiteral("/moved/3"));
            m_service = std::make_unique<TMDbService>(moved, TmdbStandIn::metadataKey);
            m_tmdb->redirectBelow(QStringLiteral("/moved"), status, m_tmdb->baseUrl());
        } else {
            m_tmdb->redirectBelow(QString(), status, elsewhere.baseUrl());
        }
        QCOMPARE(run(operation), sameOrigin ? direct : nothing);
        QCOMPARE(elsewhere.requests().size(), 0);
        QStringList sent;
        for (const auto &request : m_tmdb->requests()) {
            QCOMPARE(request.query.queryItemValue(QStringLiteral("api_key")), TmdbStandIn::metadataKey);
            sent << request.path;
        }
        // Qt sometimes sends the first request of a followed redirect twice, whatever its policy.
        sent.removeDuplicates();
        QCOMPARE(sent, sameOrigin ? paths : paths.mid(1, 1));
    }

    void silentServerGivesNothing()
    {
        // Only the inactivity time-out can end these waits: the overall limit is beyond any run.
        const ShortInactivityTimeout shortTimeout(300ms);
        const auto savedLimit = Timings::current();
        const auto restoreLimit = qScopeGuard([savedLimit] { Timings::setCurrent(savedLimit); });
        Timings noOverallLimit = savedLimit;
        noOverallLimit.requestTimeLimit = 24h;
        Timings::setCurrent(noOverallLimit);
        SilentServer silent;
        TMDbService service(silent.urlOf(QStringLiteral("/3")), TmdbStandIn::metadataKey);
        QCOMPARE(await(service.getTvDetails(QString::number(TmdbStandIn::seriesId))), std::nullopt);
        QCOMPARE(await(service.searchMulti(QStringLiteral("x"))).size(), 0);
        QCOMPARE(silent.connections(), 2);
    }

    void slowAnswerStillArrives()
    {
        m_tmdb->fail(QStringLiteral("/movie"), Failure::Slow);
        const auto details = await(m_service->getMovieDetails(QString::number(TmdbStandIn::movieId)));
        QVERIFY(details);
        QCOMPARE(details->value(QStringLiteral("title")).toString(), QStringLiteral("Inception"));
    }
};

ZERLITH_TEST_GUILESS_MAIN(TmdbServiceTest)
#include "tmdb_service_test.moc"
