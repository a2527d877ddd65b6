#include "test_support.h"
#include "tmdb_stand_in.h"

#include "app/app_config.h"
#include "app/timings.h"
#include "services/media_enrichment_service.h"

#include <QJsonArray>
#include <QtTest>

using TestSupport::await;

namespace {

Media record(const QString &imdbId, const QString &type, const QString &fanart = QString())
{
    Media::Fields fields;
    fields.id = QStringLiteral("rec") + imdbId;
    fields.title = QStringLiteral("Title");
    if (!imdbId.isEmpty())
        fields.imdbId = imdbId;
    fields.type = type;
    if (!fanart.isEmpty())
        fields.fanartBackgroundUrl = fanart;
    fields.posterImage = QStringLiteral("own-poster.jpg");
    fields.fanartLogoUrl = QStringLiteral("https://fanart.example/logo.png");
    fields.status = QStringLiteral("ready");
    fields.debridServiceId = QStringLiteral("https://debrid.example/f/1");
    fields.favorite = true;
    fields.seasonNumber = 1;
    fields.episodeNumber = 2;
    fields.torrentInfoHash = QStringLiteral("abc");
    return Media(fields);
}

} // namespace

class MediaEnrichmentTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TmdbStandIn> m_tmdb;
    std::unique_ptr<TMDbImageService> m_images;
    std::unique_ptr<MediaEnrichmentService> m_enrichment;

    QString url(const QString &path) const
    {
        return m_tmdb->imageBase().toString() + QStringLiteral("/t/p/original") + path;
    }

    QStringList paths() const
    {
        QStringList sent;
        for (const auto &request : m_tmdb->requests())
            sent.append(request.path);
        return sent;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_tmdb = std::make_unique<TmdbStandIn>();
        AppConfig config = AppConfig::defaults();
        config.tmdbImageBase = m_tmdb->imageBase();
        AppConfig::setCurrent(config);
        Timings timings;
        timings.enrichmentPause = std::chrono::milliseconds(1);
        Timings::setCurrent(timings);
        m_images = std::make_unique<TMDbImageService>(m_tmdb->apiBase(), TmdbStandIn::artworkKey);
        m_enrichment = std::make_unique<MediaEnrichmentService>(*m_images);
    }

    void init()
    {
        m_tmdb->clearRequests();
        m_tmdb->clearFailures();
    }

    void whichRecordsAreEnriched_data()
    {
        QTest::addColumn<Media>("media");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<bool>("enriched");
        const QString movie = QString::number(TmdbStandIn::movieId);
        const QString series = QString::number(TmdbStandIn::seriesId);
        QTest::newRow("film with its own fanart stays, unasked")
            << record(TmdbStandIn::movieImdbId, "movie", "https://fanart.example/bg.jpg") << QStringList{} << false;
        QTest::newRow("film without fanart")
            << record(TmdbStandIn::movieImdbId, "movie")
            << QStringList{"/3/find/" + TmdbStandIn::movieImdbId, "/3/movie/" + movie + "/images"} << true;
        QTest::newRow("film with an empty fanart")
            << record(TmdbStandIn::movieImdbId, "movie", "")
            << QStringList{"/3/find/" + TmdbStandIn::movieImdbId, "/3/movie/" + movie + "/images"} << true;
        QTest::newRow("episode row asks for its series, even with fanart")
            << record(TmdbStandIn::seriesImdbId + "-S01E02", "serie", "https://fanart.example/bg.jpg")
            << QStringList{"/3/find/" + TmdbStandIn::seriesImdbId, "/3/tv/" + series + "/images"} << true;
        QTest::newRow("a TMDb id in place of the IMDb id")
            << record(movie, "movie") << QStringList{"/3/movie/" + movie + "/images"} << true;
        QTest::newRow("no IMDb id") << record(QString(), "movie") << QStringList{} << false;
        QTest::newRow("TMDb knows nothing of it")
            << record("tt0000001", "movie") << QStringList{"/3/find/tt0000001"} << false;
    }

    void whichRecordsAreEnriched()
    {
        QFETCH(Media, media);
        QFETCH(QStringList, requests);
        QFETCH(bool, enriched);
        const Media result = await(m_enrichment->enrichMediaWithTMDbImages(media));
        QCOMPARE(paths(), requests);
        if (enriched) {
            QCOMPARE(result.posterImage(), std::optional<QString>(url(QStringLiteral("/po-en.jpg"))));
            QCOMPARE(result.tmdbBackdropUrl(), std::optional<QString>(url(QStringLiteral("/bd-none.jpg"))));
            QCOMPARE(result.fanartLogoUrl(), std::optional<QString>(url(QStringLiteral("/lo-en.png"))));
        } else {
            QCOMPARE(result.posterImage(), media.posterImage());
            QCOMPARE(result.tmdbBackdropUrl(), media.tmdbBackdropUrl());
            QCOMPARE(result.fanartLogoUrl(), media.fanartLogoUrl());
        }
        // Everything else is kept.
        QCOMPARE(result.id(), media.id());
        QCOMPARE(result.status(), media.status());
        QCOMPARE(result.debridServiceId(), media.debridServiceId());
        QCOMPARE(result.favorite(), media.favorite());
        QCOMPARE(result.seasonNumber(), media.seasonNumber());
        QCOMPARE(result.episodeNumber(), media.episodeNumber());
        QCOMPARE(result.torrentInfoHash(), media.torrentInfoHash());
    }

    void missingArtworkClearsWhatTheRecordHad()
    {
        const QString movie = QString::number(TmdbStandIn::secondMovieId);
        m_tmdb->setAnswer(QStringLiteral("/movie/%1/images").arg(movie),
            QJsonObject{{QStringLiteral("id"), TmdbStandIn::secondMovieId}});
        const Media result = await(m_enrichment->enrichMediaWithTMDbImages(record(movie, "movie")));
        QCOMPARE(result.fanartLogoUrl(), std::nullopt);
        QCOMPARE(result.tmdbBackdropUrl(), std::nullopt);
        QCOMPARE(result.posterImage(), std::optional<QString>(QStringLiteral("own-poster.jpg")));
    }

    void aFailingItemLeavesTheOthersAlone()
    {
        const QString series = QString::number(TmdbStandIn::seriesId);
        m_tmdb->fail(QStringLiteral("/tv/") + series, TmdbStandIn::Failure::ServerError);
        const QList<Media> list{record(TmdbStandIn::seriesImdbId, "serie"), record(TmdbStandIn::movieImdbId, "movie"),
            record(QString(), "anime")};
        const auto result = await(m_enrichment->enrichMediaListWithTMDbImages(list));
        QCOMPARE(result.size(), 3);
        QCOMPARE(result[0].tmdbBackdropUrl(), list[0].tmdbBackdropUrl());
        QCOMPARE(result[0].posterImage(), list[0].posterImage());
        QCOMPARE(result[1].tmdbBackdropUrl(), std::optional<QString>(url(QStringLiteral("/bd-none.jpg"))));
        QCOMPARE(result[2].id(), list[2].id());
        QCOMPARE(await(m_enrichment->enrichMediaListWithTMDbImages({})).size(), 0);
    }

    // The pause spaces TMDb requests: it follows each item that asked TMDb, and nothing else.
    void pausesOnlyAfterARequest_data()
    {
        QTest::addColumn<QList<Media>>("list");
        QTest::addColumn<int>("pauses");
        const Media unasked = record(TmdbStandIn::movieImdbId, "movie", "https://fanart.example/bg.jpg");
        const Media noImdbId = record(QString(), "serie");
        const Media asked = record(TmdbStandIn::movieImdbId, "movie");
        const Media unknown = record("tt0000001", "movie");
        QTest::newRow("empty list") << QList<Media>{} << 0;
        QTest::newRow("nothing to ask") << QList<Media>{unasked, noImdbId, unasked} << 0;
        QTest::newRow("one request among records that need none")
            << QList<Media>{unasked, asked, noImdbId, unasked, unasked, unasked} << 1;
        QTest::newRow("a request that finds nothing still counts") << QList<Media>{unknown, unasked} << 1;
        QTest::newRow("every record asks") << QList<Media>{asked, unknown} << 2;
    }

    void pausesOnlyAfterARequest()
    {
        QFETCH(QList<Media>, list);
        QFETCH(int, pauses);
        const std::chrono::milliseconds pause(400);
        Timings timings = Timings::current();
        timings.enrichmentPause = pause;
        Timings::setCurrent(timings);

        QElapsedTimer clock;
        clock.start();
        auto task = m_enrichment->enrichMediaListWithTMDbImages(list);
        // Without a request nothing waits: the list is there before the event loop runs again.
        QCOMPARE(task.isReady(), pauses == 0);
        const auto result = await(std::move(task));
        const qint64 elapsed = clock.elapsed();
        timings.enrichmentPause = std::chrono::milliseconds(1);
        Timings::setCurrent(timings);

        QCOMPARE(result.size(), list.size());
        for (qsizetype i = 0; i < list.size(); ++i)
            QCOMPARE(result[i].id(), list[i].id());
        // A timer may fire a little early; the upper bound leaves a pause's worth for the requests.
        QVERIFY2(elapsed >= pauses * pause.count() * 9 / 10, qPrintable(QString::number(elapsed)));
        if (pauses > 0)
            QVERIFY2(elapsed < (pauses + 1) * pause.count() + pause.count() / 2, qPrintable(QString::number(elapsed)));
    }
};

ZERLITH_TEST_GUILESS_MAIN(MediaEnrichmentTest)
#include "media_enrichment_test.moc"
