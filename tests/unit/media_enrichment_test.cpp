#include "test_support.h"
#include "tmdb_stand_in.h"

#include "app/app_config.h"
#include "app/timings.h"
#include "services/media_enrichment_service.h"

#include <QJsonArray>
#include <QScopeGuard>
#include <QtTest>

#include <memory>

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

// Runs `task` to its end, and says so in `done`.
QCoro::Task<void> runToEnd(QCoro::Task<QList<Media>> task, std::shared_ptr<bool> done)
{
    co_await std::move(task);
    *done = true;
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
        timings.artworkRateWindow = std::chrono::milliseconds(1);
        Timings::setCurrent(timings);
        m_images = std::make_unique<TMDbImageService>(m_tmdb->apiBase(), TmdbStandIn::artworkKey);
        m_enrichment = std::make_unique<MediaEnrichmentService>(*m_images);
    }

    void init()
    {
        m_enrichment->forgetArtwork();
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
        const Media stored = record(TmdbStandIn::movieImdbId, "movie").copyWith([this](Media::Fields &f) {
            f.tmdbBackdropUrl = url(QStringLiteral("/bd-none.jpg"));
        });
        QTest::newRow("film that stores TMDb's backdrop stays, unasked") << stored << QStringList{} << false;
        const Media path = record(TmdbStandIn::movieImdbId, "movie").copyWith([](Media::Fields &f) {
            f.tmdbBackdropUrl = QStringLiteral("/bd-none.jpg");
        });
        QTest::newRow("film with a bare backdrop path")
            << path << QStringList{"/3/find/" + TmdbStandIn::movieImdbId, "/3/movie/" + QString::number(TmdbStandIn::movieId) + "/images"} << true;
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

    // A title is looked up once, whichever records and lists ask for it; a failed look-up is not
    // kept, so it is asked again.
    void eachTitleIsAskedOnce()
    {
        const QList<Media> list{record(TmdbStandIn::seriesImdbId + "-S01E01", "serie"),
            record(TmdbStandIn::seriesImdbId, "serie"), record(TmdbStandIn::seriesImdbId + "-S02E03", "serie"),
            record(TmdbStandIn::movieImdbId, "movie"), record(TmdbStandIn::movieImdbId, "movie")};
        // Two lists at once (the library and a recent row) share the answers in flight.
        auto first = m_enrichment->enrichMediaListWithTMDbImages(list);
        auto second = m_enrichment->enrichMediaListWithTMDbImages(list.mid(0, 2));
        const auto result = await(std::move(first));
        const auto other = await(std::move(second));
        for (const Media &media : result + other)
            QCOMPARE(media.tmdbBackdropUrl(), std::optional<QString>(url(QStringLiteral("/bd-none.jpg"))));
        QCOMPARE(m_tmdb->requests().size(), 4);
        QCOMPARE(m_tmdb->requestsTo("/3/find/" + TmdbStandIn::seriesImdbId).size(), 1);
        QCOMPARE(m_tmdb->requestsTo("/3/find/" + TmdbStandIn::movieImdbId).size(), 1);
        await(m_enrichment->enrichMediaWithTMDbImages(list.first()));
        QCOMPARE(m_tmdb->requests().size(), 4);

        const QString series = QString::number(TmdbStandIn::seriesId);
        m_enrichment->forgetArtwork();
        m_tmdb->fail(QStringLiteral("/tv/") + series, TmdbStandIn::Failure::ServerError);
        QCOMPARE(await(m_enrichment->enrichMediaWithTMDbImages(list.first())).tmdbBackdropUrl(), std::nullopt);
        m_tmdb->clearFailures();
        m_tmdb->clearRequests();
        const Media later = await(m_enrichment->enrichMediaWithTMDbImages(list.first()));
        QCOMPARE(later.tmdbBackdropUrl(), std::optional<QString>(url(QStringLiteral("/bd-none.jpg"))));
        QCOMPARE(m_tmdb->requests().size(), 2);
    }

    // A look-up outlives the services that started it: it ends, with the record as it was, and
    // reads nothing of them.
    void aLookUpOutlivesItsServices()
    {
        m_tmdb->fail(QStringLiteral("/"), TmdbStandIn::Failure::Slow);
        auto images = std::make_unique<TMDbImageService>(m_tmdb->apiBase(), TmdbStandIn::artworkKey);
        auto enrichment = std::make_unique<MediaEnrichmentService>(*images);
        const Media media = record(TmdbStandIn::movieImdbId, "movie");
        auto task = enrichment->enrichMediaWithTMDbImages(media);
        QTRY_VERIFY_WITH_TIMEOUT(m_tmdb->requests().size() == 1, 20000);
        enrichment.reset();
        images.reset();
        const Media result = await(std::move(task));
        QCOMPARE(result.id(), media.id());
        QCOMPARE(result.tmdbBackdropUrl(), media.tmdbBackdropUrl());
        QCOMPARE(result.posterImage(), media.posterImage());
    }

    // The requests are paced to protect TMDb: no more than artworkRequestsPerWindow start within
    // one artworkRateWindow; those within that budget start at once. With a window longer than any
    // run, the budget's requests are all made and answered: had one waited for the window, the
    // lookups would not end.
    void requestsWithinTheBudgetStartAtOnce()
    {
        Timings timings = Timings::current();
        timings.artworkRateWindow = std::chrono::hours(24);
        timings.artworkRequestsPerWindow = 3;
        timings.artworkLookupsAtOnce = 4;
        Timings::setCurrent(timings);
        const auto restore = qScopeGuard([] {
            Timings fast = Timings::current();
            fast.artworkRateWindow = std::chrono::milliseconds(1);
            Timings::setCurrent(fast);
        });
        // A client of its own: the requests of the tests before would count within the window.
        TMDbImageService images(m_tmdb->apiBase(), TmdbStandIn::artworkKey);
        MediaEnrichmentService enrichment(images);
        // TMDb ids: one request each.
        QList<Media> list;
        for (const int id : {11, 12, 13})
            list.append(record(QString::number(id), "movie"));
        const auto done = std::make_shared<bool>(false);
        auto run = runToEnd(enrichment.enrichMediaListWithTMDbImages(list), done);
        QTRY_VERIFY_WITH_TIMEOUT(*done, 20000);
        QCOMPARE(m_tmdb->requests().size(), 3);
    }

    // Beyond the budget, a request waits for the window: the fourth starts once the first has
    // left it.
    void requestsStayWithinTheRate()
    {
        const std::chrono::milliseconds window(4000);
        Timings timings = Timings::current();
        timings.artworkRateWindow = window;
        timings.artworkRequestsPerWindow = 3;
        timings.artworkLookupsAtOnce = 4;
        Timings::setCurrent(timings);
        const auto restore = qScopeGuard([] {
            Timings fast = Timings::current();
            fast.artworkRateWindow = std::chrono::milliseconds(1);
            Timings::setCurrent(fast);
        });
        // A client of its own: the requests of the tests before would count within the window.
        TMDbImageService images(m_tmdb->apiBase(), TmdbStandIn::artworkKey);
        MediaEnrichmentService enrichment(images);
        // TMDb ids: one request each.
        QList<Media> list;
        for (const int id : {11, 12, 13, 14, 15})
            list.append(record(QString::number(id), "movie"));
        QElapsedTimer clock;
        clock.start();
        auto task = enrichment.enrichMediaListWithTMDbImages(list);
        QTRY_VERIFY_WITH_TIMEOUT(m_tmdb->requests().size() >= 4, 20000);
        QVERIFY2(clock.elapsed() >= window.count() * 9 / 10, qPrintable(QString::number(clock.elapsed())));
        await(std::move(task));
        QCOMPARE(m_tmdb->requests().size(), 5);
    }
};

ZERLITH_TEST_GUILESS_MAIN(MediaEnrichmentTest)
#include "media_enrichment_test.moc"
