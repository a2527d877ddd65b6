#include "library_fixture.h"
#include "log_capture.h"
#include "pocketbase_fixture.h"
#include "test_support.h"
#include "tmdb_stand_in.h"

#include "app/app_config.h"
#include "app/timings.h"
#include "models/search_result.h"
#include "providers/auth_provider.h"
#include "providers/media_provider.h"
#include "services/pocketbase/pb_filter.h"
#include "services/pocketbase/pocketbase_service.h"
#include "services/tmdb/media_addition_service.h"
#include "services/tmdb/media_detail_service.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

using TestSupport::await;

// The library addition of the TMDb detail screen against the real backend and the TMDb stand-in.
class MediaAdditionTest : public LibraryTestBase
{
    Q_OBJECT

private:
    QList<RecordModel> recordsOf(const QString &owner)
    {
        ListOptions options;
        options.filter = pbFilter(QStringLiteral("owner = {:owner}"), {{QStringLiteral("owner"), owner}});
        return await(m_backend->admin().collection(QStringLiteral("media")).getFullList(500, options));
    }

    // What the TMDb detail screen gives the service: a reload of the scope's library.
    std::function<void()> reloadLibrary()
    {
        return [scope = QPointer<ProviderContainer>(m_scope.get())] {
            if (scope)
                scope->read(mediaProvider)->loadMedia();
        };
    }

    static SearchResult movieResult()
    {
        return SearchResult::fromTmdb(QJsonObject{{QStringLiteral("id"), TmdbStandIn::movieId},
            {QStringLiteral("media_type"), QStringLiteral("movie")},
            {QStringLiteral("title"), QStringLiteral("Inception")},
            {QStringLiteral("overview"), QStringLiteral("Un voleur d'idées.")},
            {QStringLiteral("release_date"), QStringLiteral("2010-07-15")},
            {QStringLiteral("poster_path"), QStringLiteral("/poster27205.jpg")},
            {QStringLiteral("genre_ids"), QJsonArray{28, 878}}});
    }

    static SearchResult seriesResult()
    {
        return SearchResult::fromTmdb(QJsonObject{{QStringLiteral("id"), TmdbStandIn::seriesId},
            {QStringLiteral("media_type"), QStringLiteral("tv")},
            {QStringLiteral("name"), QStringLiteral("Le Trône de fer")},
            {QStringLiteral("first_air_date"), QStringLiteral("2011-04-17")},
            {QStringLiteral("poster_path"), QStringLiteral("/poster1399.jpg")}});
    }

    MediaDetail detailOf(const QString &type, int id)
    {
        const auto detail = await(MediaDetailService().loadMediaDetail(type, id));
        if (!detail)
            qFatal("the stand-in gave no detail");
        return *detail;
    }

private Q_SLOTS:
    // A movie with a magnet link: every field from the result and its detail, then TMDb's best
    // artwork stored on the record, the library reloaded, and no processing.
    void aMovieIsCreatedWithItsArtwork()
    {
        const auto user = signIn();
        const MediaDetail detail = detailOf(QStringLiteral("movie"), TmdbStandIn::movieId);
        const QString magnet = QStringLiteral("magnet:?xt=urn:btih:c12fe1c06bba254a9dc9f519b335aa7c1367a88a");

        const Media added
            = await(MediaAdditionService().addMediaToLibrary(magnet, detail, reloadLibrary(), movieResult()));

        const auto records = recordsOf(user.id);
        QCOMPARE(records.size(), 1);
        const QJsonObject stored = records.first().data();
        QCOMPARE(stored.value("title").toString(), QStringLiteral("Inception"));
        QCOMPARE(stored.value("imdb_id").toString(), TmdbStandIn::movieImdbId);
        QCOMPARE(stored.value("tmdb_id").toString(), QStringLiteral("27205"));
        QCOMPARE(stored.value("year").toInt(), 2010);
        // The detail's overview comes before the result's.
        QCOMPARE(stored.value("overview").toString(), QStringLiteral("Résumé de Inception"));
        QCOMPARE(stored.value("genre").toString(), QStringLiteral("Action, Science-Fiction"));
        QCOMPARE(stored.value("imdb_rating").toDouble(), 8.4);
        QCOMPARE(stored.value("runtime").toString(), QStringLiteral("148min"));
        QCOMPARE(stored.value("type").toString(), QStringLiteral("movie"));
        QCOMPARE(stored.value("status").toString(), QStringLiteral("processing"));
        QCOMPARE(stored.value("magnet_link").toString(), magnet);
        QCOMPARE(stored.value("season_number").toInt(), 0);
        QCOMPARE(stored.value("debrid_service_id").toString(), QString());
        // TMDb's best artwork replaced the 500-wide poster.
        QVERIFY(stored.value("tmdb_backdrop_url").toString().endsWith(QStringLiteral("/bd-none.jpg")));
        QVERIFY(stored.value("fanart_logo_url").toString().endsWith(QStringLiteral("/lo-en.png")));
        QVERIFY2(stored.value("poster_image").toString().contains(QStringLiteral("/t/p/original/")),
            qPrintable(stored.value("poster_image").toString()));

        QCOMPARE(added.id(), records.first().id());
        QCOMPARE(added.tmdbBackdropUrl(), stored.value("tmdb_backdrop_url").toString());
        auto *library = m_scope->read(mediaProvider);
        QTRY_VERIFY(library->state().hasValue() && library->state().value().size() == 1);
        QCOMPARE(library->state().value().first().id(), added.id());
    }

    // One episode of a series: the title with its code and the episode's name, the suffixed IMDb
    // id, the numbers, the series' runtime.
    void aSeriesEpisode_data()
    {
        QTest::addColumn<int>("episode");
        QTest::addColumn<bool>("episodesLoaded");
        QTest::addColumn<QString>("title");
        QTest::newRow("named episode") << 2 << true << "Game of Thrones - S01E02 - Épisode 2";
        QTest::newRow("episode not in the list") << 5 << true << "Game of Thrones - S01E05 - Épisode 5";
        QTest::newRow("episodes not loaded") << 3 << false << "Game of Thrones - S01E03 - Épisode 3";
    }

    void aSeriesEpisode()
    {
        QFETCH(int, episode);
        QFETCH(bool, episodesLoaded);
        QFETCH(QString, title);
        const auto user = signIn();
        MediaDetail detail = detailOf(QStringLiteral("tv"), TmdbStandIn::seriesId);
        QList<QJsonObject> episodes;
        if (episodesLoaded) {
            episodes = await(MediaDetailService().loadEpisodes(TmdbStandIn::seriesId, 1));
            // A name TMDb gives, so that the title shows where it comes from.
            episodes[1].insert(QStringLiteral("name"), QStringLiteral("Épisode 2"));
        }
        detail = MediaDetail(detail.details(), detail.seasons(), episodes, 1, episode);

        await(MediaAdditionService().addMediaToLibrary(
            QStringLiteral("magnet:?xt=urn:btih:abc"), detail, reloadLibrary(), seriesResult()));

        const auto records = recordsOf(user.id);
        QCOMPARE(records.size(), 1);
        const QJsonObject stored = records.first().data();
        QCOMPARE(stored.value("title").toString(), title);
        QCOMPARE(stored.value("imdb_id").toString(),
            TmdbStandIn::seriesImdbId + QStringLiteral("-S01E%1").arg(episode, 2, 10, QLatin1Char('0')));
        QCOMPARE(stored.value("type").toString(), QStringLiteral("serie"));
        QCOMPARE(stored.value("season_number").toInt(), 1);
        QCOMPARE(stored.value("episode_number").toInt(), episode);
        QCOMPARE(stored.value("runtime").toString(), QStringLiteral("55min"));
        QCOMPARE(stored.value("year").toInt(), 2011);
        // The episode row is looked up by its series for artwork.
        QVERIFY(stored.value("tmdb_backdrop_url").toString().endsWith(QStringLiteral("/bd-none.jpg")));
        QVERIFY(!m_tmdb->requestsTo(QStringLiteral("/3/tv/1399/external_ids")).isEmpty());
    }

    // A title the library holds already is given back on its own record, with the new magnet link
    // and, as a new record starts, "processing" without a job: one record of the movie, one of
    // the episode, whatever its failed job left.
    void addingATitleAgainReusesItsRecord_data()
    {
        QTest::addColumn<bool>("episode");
        QTest::newRow("the same movie") << false;
        QTest::newRow("the same episode") << true;
    }

    void addingATitleAgainReusesItsRecord()
    {
        QFETCH(bool, episode);
        const auto user = signIn();
        MediaDetail detail = detailOf(episode ? QStringLiteral("tv") : QStringLiteral("movie"),
            episode ? TmdbStandIn::seriesId : TmdbStandIn::movieId);
        if (episode)
            detail = MediaDetail(detail.details(), detail.seasons(), {}, 1, 4);
        const SearchResult result = episode ? seriesResult() : movieResult();
        const QString first = QStringLiteral("magnet:?xt=urn:btih:1111111111111111111111111111111111111111");
        const QString second = QStringLiteral("magnet:?xt=urn:btih:2222222222222222222222222222222222222222");

        const Media added = await(MediaAdditionService().addMediaToLibrary(first, detail, reloadLibrary(), result));
        await(m_backend->admin().collection(QStringLiteral("media")).update(added.id(),
            {{QStringLiteral("status"), QStringLiteral("error")},
                {QStringLiteral("debrid_service_id"), QStringLiteral("318000001")}}));
        const Media again = await(MediaAdditionService().addMediaToLibrary(second, detail, reloadLibrary(), result));

        QCOMPARE(again.id(), added.id());
        const auto records = recordsOf(user.id);
        QCOMPARE(records.size(), 1);
        const QJsonObject stored = records.first().data();
        QCOMPARE(stored.value("magnet_link").toString(), second);
        QCOMPARE(stored.value("status").toString(), QStringLiteral("processing"));
        QCOMPARE(stored.value("debrid_service_id").toString(), QString());
        QCOMPARE(stored.value("owner").toString(), user.id);
    }

    // Refusals carry the texts the screen shows after its prefix, and write nothing.
    void refusals_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("withSource");
        QTest::addColumn<bool>("withImdbId");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("asksTmdb");
        QTest::newRow("no source") << true << false << true
                                   << "Exception: Un lien magnet ou un fichier torrent doit être fourni" << false;
        QTest::newRow("nobody signed in") << false << true << true << "Exception: Utilisateur non connecté" << false;
        QTest::newRow("no IMDb id")
            << true << true << false
            << "Exception: Erreur lors de la récupération des détails du média: Exception: IMDb ID "
               "non trouvé pour ce média"
            << true;
    }

    void refusals()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, withSource);
        QFETCH(bool, withImdbId);
        QFETCH(QString, text);
        QFETCH(bool, asksTmdb);
        QString owner;
        if (signedIn)
            owner = signIn().id;
        const QString idsPath = QStringLiteral("/movie/%1/external_ids").arg(TmdbStandIn::movieId);
        if (!withImdbId)
            m_tmdb->fail(idsPath, TmdbStandIn::Failure::ServerError);
        const auto detail = detailOf(QStringLiteral("movie"), TmdbStandIn::movieId);
        m_tmdb->clearRequests();

        std::optional<QString> magnet;
        if (withSource)
            magnet = QStringLiteral("magnet:?xt=urn:btih:abc");
        QString raised;
        try {
            await(MediaAdditionService().addMediaToLibrary(magnet, detail, reloadLibrary(), movieResult()));
        } catch (const std::exception &error) {
            raised = QString::fromUtf8(error.what());
        }
        QCOMPARE(raised, text);
        QCOMPARE(m_tmdb->requests().isEmpty(), !asksTmdb);
        if (signedIn)
            QCOMPARE(recordsOf(owner).size(), 0);
    }

    // A file and a magnet link are both stored; a result without a poster gets TMDb's poster
    // only from the artwork pass.
    void aFileAndAMagnetWithoutPoster()
    {
        const auto user = signIn();
        QTemporaryDir files;
        const QString path = files.filePath(QStringLiteral("Inception.2010.torrent"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("d4:infod4:name4:testee");
        file.close();
        SearchResult result = movieResult();
        result = SearchResult(
            SearchResult::Fields{.id = result.id(), .title = result.title(), .mediaType = QStringLiteral("movie")});
        m_tmdb->fail(QStringLiteral("/movie/27205/images"), TmdbStandIn::Failure::ServerError);

        await(MediaAdditionService().addMediaToLibrary(
            QStringLiteral("magnet:?xt=urn:btih:abc"), std::nullopt, reloadLibrary(), result, path));

        const QJsonObject stored = recordsOf(user.id).first().data();
        // The backend keeps the name in its own safe form.
        QVERIFY2(stored.value("torrent_file").toString().endsWith(QStringLiteral(".torrent")),
            qPrintable(stored.value("torrent_file").toString()));
        QCOMPARE(stored.value("magnet_link").toString(), QStringLiteral("magnet:?xt=urn:btih:abc"));
        // No poster, and TMDb gave no artwork: the record is only created. Without a detail,
        // neither genre, rating nor runtime is known.
        QCOMPARE(stored.value("poster_image").toString(), QString());
        QCOMPARE(stored.value("tmdb_backdrop_url").toString(), QString());
        QCOMPARE(stored.value("genre").toString(), QString());
        QCOMPARE(stored.value("runtime").toString(), QString());
        QCOMPARE(stored.value("imdb_rating").toDouble(), 0.0);
    }

    // The artwork update fails after the record was made (here the record vanishes while TMDb
    // is slow): the failure is logged, the library still reloads and the created record is given,
    // so that the screen does not report a failed add and invite a duplicate.
    void aFailedArtworkUpdateStillGivesTheRecord()
    {
        const auto user = signIn();
        m_tmdb->fail(QStringLiteral("/movie/27205/images"), TmdbStandIn::Failure::Slow);
        LogCapture log;
        auto *library = m_scope->read(mediaProvider);
        QTRY_VERIFY(!library->state().isLoading());

        std::optional<Media> added;
        bool done = false;
        auto run = [](MediaAdditionService service, std::function<void()> reload, std::optional<Media> *out,
                       bool *finished) -> QCoro::Task<void> {
            *out = co_await service.addMediaToLibrary(
                QStringLiteral("magnet:?xt=urn:btih:abc"), std::nullopt, std::move(reload), movieResult());
            *finished = true;
        };
        auto task = run(MediaAdditionService(), reloadLibrary(), &added, &done);
        QTRY_COMPARE(recordsOf(user.id).size(), 1);
        const QString id = recordsOf(user.id).first().id();
        await(m_backend->admin().collection(QStringLiteral("media")).remove(id));
        const QJsonObject other{{QStringLiteral("title"), QStringLiteral("Added meanwhile")},
            {QStringLiteral("type"), QStringLiteral("movie")}, {QStringLiteral("owner"), user.id}};
        await(m_backend->admin().collection(QStringLiteral("media")).create(other));
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);

        QVERIFY(added);
        QCOMPARE(added->id(), id);
        QCOMPARE(added->tmdbBackdropUrl().value_or(QString()), QString());
        QVERIFY(log.contains(QStringLiteral("could not be stored")));
        // The reload ran after the failed update: it shows what the library holds now.
        QTRY_VERIFY(library->state().hasValue() && library->state().value().size() == 1);
        QCOMPARE(library->state().value().first().title(), QStringLiteral("Added meanwhile"));
    }
};

ZERLITH_TEST_GUILESS_MAIN(MediaAdditionTest)
#include "media_addition_test.moc"
