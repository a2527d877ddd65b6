#include "test_support.h"
#include "tmdb_stand_in.h"

#include "app/app_config.h"
#include "services/tmdb/media_detail_service.h"

#include <QtTest>

using TestSupport::await;

class TmdbDetailTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TmdbStandIn> m_tmdb;

private Q_SLOTS:
    void initTestCase()
    {
        m_tmdb = std::make_unique<TmdbStandIn>();
        AppConfig config = AppConfig::defaults();
        config.tmdbApiBase = m_tmdb->apiBase();
        config.tmdbApiKey = TmdbStandIn::metadataKey;
        AppConfig::setCurrent(config);
    }

    void init() { m_tmdb->clearRequests(); }

    void detailOfOneResult_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("seasons");
        QTest::newRow("series") << "tv" << TmdbStandIn::seriesId
                                << QStringLiteral("/3/tv/%1").arg(TmdbStandIn::seriesId) << 2;
        QTest::newRow("film: no seasons")
            << "movie" << TmdbStandIn::movieId << QStringLiteral("/3/movie/%1").arg(TmdbStandIn::movieId) << 0;
        QTest::newRow("only the exact text tv means TV")
            << "TV" << TmdbStandIn::movieId << QStringLiteral("/3/movie/%1").arg(TmdbStandIn::movieId) << 0;
    }

    void detailOfOneResult()
    {
        QFETCH(QString, type);
        QFETCH(int, id);
        QFETCH(QString, path);
        QFETCH(int, seasons);
        MediaDetailService service;
        const auto detail = await(service.loadMediaDetail(type, id));
        QVERIFY(detail);
        QCOMPARE(m_tmdb->requests().last().path, path);
        QCOMPARE(detail->seasons().size(), seasons);
        QCOMPARE(detail->details().value(QStringLiteral("id")).toInt(), id);
        QVERIFY(detail->episodes().isEmpty());
        QVERIFY(!detail->selectedSeason() && !detail->selectedEpisode());
    }

    void episodesOfASeason()
    {
        MediaDetailService service;
        const auto episodes = await(service.loadEpisodes(TmdbStandIn::seriesId, 2));
        QCOMPARE(episodes.size(), 3);
        QCOMPARE(episodes.first().value(QStringLiteral("name")).toString(), QStringLiteral("Épisode 1"));
        QCOMPARE(m_tmdb->requests().last().query.queryItemValue(QStringLiteral("language")), QStringLiteral("fr-FR"));
        QVERIFY(await(service.loadEpisodes(TmdbStandIn::seriesId, 9)).isEmpty());
    }

    void failures()
    {
        MediaDetailService service;
        QVERIFY(!await(service.loadMediaDetail(QStringLiteral("movie"), 424242)));
        m_tmdb->fail(QStringLiteral("/tv"), TmdbStandIn::Failure::WrongKind);
        QVERIFY_THROWS_EXCEPTION(
            MediaDetailError, await(service.loadMediaDetail(QStringLiteral("tv"), TmdbStandIn::seriesId)));
        QVERIFY(await(service.loadEpisodes(TmdbStandIn::seriesId, 1)).isEmpty());
        m_tmdb->clearFailures();
    }
};

ZERLITH_TEST_GUILESS_MAIN(TmdbDetailTest)
#include "tmdb_detail_test.moc"
