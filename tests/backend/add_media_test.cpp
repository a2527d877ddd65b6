/*
 * Drives AddMediaService end to end against a PocketBase backend started by PocketBaseFixture,
 * with TmdbStandIn, AllDebridStandIn and OffcloudStandIn answering the program's TMDb and debrid
 * requests. initTestCase starts them once and points the app's configuration and timings at them;
 * each test gets a fresh ProviderContainer and signs in a new user, so no rows are shared between
 * tests. Records are then read back through the admin client and compared field by field. Debrid
 * activity is measured through the upload requests that AllDebridStandIn recorded, and timed
 * outcomes are awaited with QTRY macros.
 */
#include "alldebrid_stand_in.h"
#include "offcloud_stand_in.h"
#include "pocketbase_fixture.h"
#include "test_support.h"
#include "tmdb_stand_in.h"

#include "app/app_config.h"
#include "app/timings.h"
#include "providers/add_media_service.h"
#include "providers/auth_provider.h"
#include "providers/media_provider.h"
#include "services/media_processing_service.h"
#include "services/pocketbase/pb_filter.h"
#include "services/pocketbase/pocketbase_service.h"
#include "utils/magnet_link.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

using TestSupport::await;
using namespace std::chrono_literals;

namespace {

const QString allDebridKey = QStringLiteral("ad-key-add-91c3e7");
const QString offcloudKey = QStringLiteral("oc-key-add-5d02b8");

// A magnet link of a hash that no other test used: shared rows of earlier tests would make the
// processing reuse their links instead of uploading.
QString freshMagnet()
{
    // A random UUID hashed with SHA-1 gives 40 hex digits, which become the info hash in the link;
    // overlappingAddsProcessTheirOwnRecords relies on the stored info hash appearing in the link.
    const QByteArray seed = QUuid::createUuid().toByteArray();
    return QStringLiteral("magnet:?xt=urn:btih:")
        + QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha1).toHex())
        + QStringLiteral("&dn=Fixture");
}

// A fresh magnet link whose tracker makes it `length` characters long.
QString freshMagnetOfLength(int length)
{
    // The base is 106 characters: 20 for the prefix, 40 for the hash, 11 for the name and 35 for
    // the tracker. For length 200, 94 'a' characters are appended, making the link exactly 200
    // long.
    QString magnet = freshMagnet() + QStringLiteral("&tr=udp://tracker.example.org:1337/");
    magnet += QString(length - magnet.size(), u'a');
    return magnet;
}

} // namespace

class AddMediaTest : public QObject
{
    Q_OBJECT

private:
    // Created once per test case in initTestCase and destroyed in cleanupTestCase, so one server
    // serves every test.
    std::unique_ptr<PocketBaseFixture> m_backend;
    std::unique_ptr<TmdbStandIn> m_tmdb;
    std::unique_ptr<AllDebridStandIn> m_allDebrid;
    std::unique_ptr<OffcloudStandIn> m_offcloud;
    QTemporaryDir m_dir;
    // Replaced in init() and dropped in cleanup(), so providers such as the service and the
    // library start fresh in each test.
    std::unique_ptr<ProviderContainer> m_scope;
    PocketBaseFixture::TestUser m_user;

    // The admin client sees every user's records, which is how the tests read rows back regardless
    // of who owns them.
    PocketBaseClient &admin() { return m_backend->admin(); }
    // Reads the provider through the current scope, so after `m_scope` is replaced every call
    // reaches a new service instance.
    AddMediaService &service() { return *m_scope->read(addMediaServiceProvider)->service(); }

    // A fresh user signed in in the program, with a key of `service` in the settings.
    void signIn(const QString &service = QStringLiteral("alldebrid"), const QString &key = allDebridKey)
    {
        // Each call makes a new user, so records from earlier tests never belong to the account
        // under test.
        m_user = m_backend->createUser(QStringLiteral("add"));
        auto client = m_backend->signIn(m_user);
        // The settings row is written with the user's own client before the program logs in, so it
        // is already in place when the program reads the debrid choice and key.
        await(client->collection(QStringLiteral("settings"))
                  .create({{QStringLiteral("owner"), m_user.id}, {QStringLiteral("maintenance_mode"), false},
                      {QStringLiteral("debrid_service"), service}, {QStringLiteral("debrid_api_key"), key}}));
        await(m_scope->read(authProvider)->login(m_user.email, m_user.password));
    }

    // Ordering by creation time, then by id, keeps the order of the returned list stable; tests
    // use first(), last() and at() to mean the earliest and latest records written.
    QList<QJsonObject> list(const QString &collection, const QString &filter, const QVariantMap &params)
    {
        ListOptions options;
        options.filter = pbFilter(filter, params);
        options.sort = QStringLiteral("created,id");
        QList<QJsonObject> found;
        for (const auto &record : await(admin().collection(collection).getFullList(500, options)))
            found.append(record.data());
        return found;
    }

    QList<QJsonObject> mediaOf(const QString &owner)
    {
        return list(QStringLiteral("media"), QStringLiteral("owner = {:o}"), {{QStringLiteral("o"), owner}});
    }

    QList<QJsonObject> seasonsOf(const QString &seriesId)
    {
        return list(QStringLiteral("seasons"), QStringLiteral("series = {:s}"), {{QStringLiteral("s"), seriesId}});
    }

    static QStringList titles(const QList<QJsonObject> &records)
    {
        QStringList all;
        for (const auto &record : records)
            all.append(record.value(QStringLiteral("title")).toString());
        return all;
    }

    // Counts both AllDebrid endpoints, the magnet upload and the file upload, so an add that sends
    // a .torrent counts the same as one that sends a link. Requests to Offcloud are not counted.
    int uploads() const
    {
        return m_allDebrid->requestsTo(QStringLiteral("/v4/magnet/upload")).size()
            + m_allDebrid->requestsTo(QStringLiteral("/v4/magnet/upload/file")).size();
    }

    QJsonObject movieItem() const { return m_tmdb->listEntry(TmdbStandIn::movieId); }
    QJsonObject seriesItem() const { return m_tmdb->listEntry(TmdbStandIn::seriesId); }
    QJsonObject animeItem() const { return m_tmdb->listEntry(TmdbStandIn::animeId); }

    void addEpisode(const QJsonObject &item, int season, int episode,
        const std::optional<QString> &magnetLink = std::nullopt, const QString &title = QStringLiteral("Titre"),
        const QString &overview = QStringLiteral("Résumé"))
    {
        // The arguments go in the order addSeries takes them: episode number, overview, title,
        // magnet link, season number, an empty string, then the TMDb item.
        await(service().addSeries(episode, overview, title, magnetLink, season, QString(), item));
    }

    // Turns any std::exception from the call into its what() text, so expected messages can be
    // compared as strings; a call that returns normally gives "no error".
    QString textOf(const std::function<void()> &call)
    {
        try {
            call();
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return QStringLiteral("no error");
    }

    // A .torrent of its own (its name differs, so does its info hash).
    QString writeTorrent()
    {
        // Each file gets a new UUID name, so its info dictionary, and therefore its info hash,
        // differs from every other file's. With Id128 the name is 32 hex digits plus ".mkv", 36
        // bytes in all.
        const QByteArray name = QUuid::createUuid().toByteArray(QUuid::Id128) + ".mkv";
        QFile file(m_dir.filePath(QString::fromLatin1(name) + QStringLiteral(".torrent")));
        // An empty path is returned when the file cannot be opened.
        if (!file.open(QIODevice::WriteOnly))
            return {};
        // Writes a bencoded dictionary whose info entry holds a length of 1024, the name, a piece
        // length of 16384 and a 20-byte pieces string. The name is prefixed with its byte count,
        // for example "36:", so that the bencoding stays valid.
        file.write("d4:infod6:lengthi1024e4:name" + QByteArray::number(name.size()) + ':' + name
            + "12:piece lengthi16384e6:pieces20:" + QByteArray(20, 'a') + "ee");
        return file.fileName();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_backend = std::make_unique<PocketBaseFixture>();
        QVERIFY2(m_backend->start(), qPrintable(m_backend->error()));
        m_tmdb = std::make_unique<TmdbStandIn>();
        m_allDebrid = std::make_unique<AllDebridStandIn>();
        m_allDebrid->addKey(allDebridKey);
        m_offcloud = std::make_unique<OffcloudStandIn>();
        m_offcloud->addKey(offcloudKey);
        m_backend->serveTheProgram(m_dir.filePath(QStringLiteral("prefs.ini")));
        AppConfig config = AppConfig::current();
        m_tmdb->pointAt(config);
        m_allDebrid->pointAt(config);
        m_offcloud->pointAt(config);
        AppConfig::setCurrent(config);
        // Set once for the whole test case, before any service is built in init(). Status checks
        // of a debrid job are spaced 40 ms apart, and the artwork window is set to zero.
        Timings timings;
        timings.artworkRateWindow = 0ms;
        timings.debridStatusInterval = 40ms;
        Timings::setCurrent(timings);
    }

    void init()
    {
        // Clears the program's auth store, so no session carries over from the previous test;
        // nobodySignedIn depends on this.
        PocketBaseService::instance().pb().authStore().clear();
        m_scope = std::make_unique<ProviderContainer>();
        m_tmdb->clearFailures();
        m_allDebrid->clearRequests();
        // An empty job script and cleared answers undo the setups of earlier tests on the shared
        // AllDebridStandIn object; the TMDb object only has its failures cleared.
        m_allDebrid->scriptJobs({});
        m_allDebrid->clearAnswers();
    }

    void cleanup()
    {
        m_scope.reset();
        // Monitors of the last test end before the next one signs in.
        QTest::qWait(100);
    }
    void cleanupTestCase() { m_backend.reset(); }

    void movieRecord_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QString>("posterImage");
        QTest::addColumn<int>("year");
        // Each row gives the variant, the poster_image expected and the year expected. The bare
        // variant removes the poster and release date, which makes poster_image empty and year 0;
        // a link of blanks only is expected to be stored as an empty magnet link.
        QTest::newRow("full item") << ""
                                   << "/t/p/w500/poster27205.jpg" << 2010;
        QTest::newRow("no poster, no release date") << "bare"
                                                    << "" << 0;
        QTest::newRow("a magnet link of blanks only") << "blank magnet"
                                                      << "/t/p/w500/poster27205.jpg" << 2010;
    }

    void movieRecord()
    {
        QFETCH(QString, variant);
        QFETCH(QString, posterImage);
        QFETCH(int, year);
        signIn();
        QJsonObject item = movieItem();
        if (variant == QLatin1String("bare")) {
            item.remove(QStringLiteral("poster_path"));
            item.remove(QStringLiteral("release_date"));
        }
        // Three spaces, passed as a present value, test how a link made of blanks only is handled;
        // the other rows pass no link at all.
        const std::optional<QString> link
            = variant == QLatin1String("blank magnet") ? std::optional<QString>(QStringLiteral("   ")) : std::nullopt;
        await(service().addMovie(link, item));

        const auto records = mediaOf(m_user.id);
        QCOMPARE(records.size(), 1);
        const QJsonObject &r = records.first();
        // The trailing slash is removed from the image base so that the expected URL does not get
        // a double slash before "/t/p/w500/poster27205.jpg".
        QString base = m_tmdb->imageBase().toString();
        if (base.endsWith(QLatin1Char('/')))
            base.chop(1);
        const QPair<const char *, QJsonValue> expected[] = {
            {"title", QStringLiteral("Inception")},
            {"imdb_id", TmdbStandIn::movieImdbId},
            {"tmdb_id", QStringLiteral("27205")},
            {"year", year},
            {"genre", QStringLiteral("28, 878")},
            {"director", QString()},
            {"actors", QString()},
            {"poster_path", QString()},
            {"poster_image", posterImage.isEmpty() ? QString() : base + posterImage},
            {"overview", QStringLiteral("Résumé de Inception")},
            {"imdb_rating", 0},
            {"runtime", QString()},
            {"torrent_file", QString()},
            {"debrid_service_id", QString()},
            {"status", QStringLiteral("processing")},
            {"watched", false},
            {"favorite", false},
            {"watchlist", false},
            {"type", QStringLiteral("movie")},
            {"magnet_link", QString()},
        };
        // Each field is compared through QVariant, and the failing field's name is passed as the
        // failure message.
        for (const auto &[key, value] : expected)
            QVERIFY2(r.value(QLatin1String(key)).toVariant() == value.toVariant(), key);
        // Without a source nothing is read back or processed; the library shows the new record.
        QCOMPARE(uploads(), 0);
        QCOMPARE(m_scope->read(mediaProvider)->state().value().size(), 1);
    }

    // With a source the new record is processed once; when its link is ready the library shows it
    // without being reloaded.
    void aMovieWithASourceIsProcessed_data()
    {
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<QString>("magnetLink");
        QTest::newRow("magnet link, trimmed") << false << QStringLiteral("  ") + freshMagnet() + QStringLiteral(" ");
        QTest::newRow("file and magnet link: both stored, processed once") << true << freshMagnet();
        QTest::newRow("file only") << true << QString();
        QTest::newRow("magnet link of the longest length taken")
            << false << freshMagnetOfLength(MagnetLink::maxLength);
    }

    void aMovieWithASourceIsProcessed()
    {
        QFETCH(bool, withFile);
        QFETCH(QString, magnetLink);
        signIn();
        AllDebridStandIn::JobScript script;
        script.runningChecks = 2;
        m_allDebrid->scriptJobs(script);
        // The library is watched and loaded before the add, so the record and its later ready
        // status must reach the library through live updates, not through a reload.
        auto library = m_scope->watch(mediaProvider);
        QTRY_VERIFY_WITH_TIMEOUT(library->state().hasValue(), 20000);

        // An empty table value means no link at all; the first row's link keeps its surrounding
        // spaces, which the record is expected to drop.
        const std::optional<QString> link = magnetLink.isEmpty() ? std::nullopt : std::optional<QString>(magnetLink);
        const std::optional<QString> file = withFile ? std::optional<QString>(writeTorrent()) : std::nullopt;
        await(service().addMovie(link, movieItem(), file));

        const auto records = mediaOf(m_user.id);
        QCOMPARE(records.size(), 1);
        // For the row with only a file, the link is empty and is expected to be stored as an empty
        // string.
        QCOMPARE(records.first().value(QStringLiteral("magnet_link")).toString(), magnetLink.trimmed());
        QCOMPARE(records.first().value(QStringLiteral("torrent_file")).toString().isEmpty(), !withFile);
        // One upload is expected in every row. When a file is present it goes through the file
        // endpoint, even if a link was given as well.
        QCOMPARE(uploads(), 1);
        QCOMPARE(m_allDebrid->requestsTo(QStringLiteral("/v4/magnet/upload/file")).size(), withFile ? 1 : 0);

        // The monitor's ready link reaches the library's card.
        QTRY_VERIFY_WITH_TIMEOUT(library->state().hasValue() && library->state().value().size() == 1
                && library->state().value().first().status() == QLatin1String("ready"),
            20000);
        QVERIFY(
            library->state().value().first().debridServiceId().value_or(QString()).startsWith(QStringLiteral("http")));
    }

    // A processing that fails says so, in words that name the cause: at once when the service
    // refuses the key or the link (the add raises, no success), later when the job fails (the add
    // ends, the window is told once). Either way the library shows the record's "error" as soon as
    // it is written, without a reload.
    void aFailedProcessingIsToldAndShown_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QString>("atOnce"); // the add's failure message; "" when the add succeeds
        QTest::addColumn<QString>("later"); // the later message; "" for none

        // A refused key fails at once for both providers. The refused link is answered by
        // AllDebrid's upload endpoint, while the failed job shows up only after a polling check,
        // through the later message.
        QTest::newRow("AllDebrid refuses the key") << "alldebrid"
                                                   << "not-a-known-key"
                                                   << ""
                                                   << "Clé API AllDebrid refusée : vérifiez-la dans les paramètres."
                                                   << "";
        QTest::newRow("Offcloud refuses the key") << "offcloud"
                                                  << "not-a-known-key"
                                                  << ""
                                                  << "Clé API Offcloud refusée : vérifiez-la dans les paramètres."
                                                  << "";
        QTest::newRow("AllDebrid refuses the magnet link") << "alldebrid" << allDebridKey << "magnet refused"
                                                           << "Le service a refusé ce lien magnet."
                                                           << "";
        QTest::newRow("the job fails after its checks")
            << "alldebrid" << allDebridKey << "job fails"
            << ""
            << "Échec du traitement de « Inception » : AllDebrid n'a pas pu télécharger ce torrent. Essayez une "
               "autre source.";
    }

    void aFailedProcessingIsToldAndShown()
    {
        QFETCH(QString, provider);
        QFETCH(QString, key);
        QFETCH(QString, scene);
        QFETCH(QString, atOnce);
        QFETCH(QString, later);
        signIn(provider, key);
        if (scene == QLatin1String("magnet refused"))
            m_allDebrid->setAnswer(QStringLiteral("/v4/magnet/upload"),
                R"({"status":"success","data":{"magnets":[{"magnet":"x","error":{"code":"MAGNET_INVALID_URI",)"
                R"("message":"This magnet is not valid"}}]}})");
        AllDebridStandIn::JobScript script;
        script.runningChecks = 1;
        script.fails = scene == QLatin1String("job fails");
        m_allDebrid->scriptJobs(script);
        auto library = m_scope->watch(mediaProvider);
        QTRY_VERIFY_WITH_TIMEOUT(library->state().hasValue(), 20000);

        // The list is shared with the callback, so messages that arrive after addMovie has
        // returned are still collected.
        auto told = std::make_shared<QStringList>();
        const AddMediaService::LaterFailure onLaterFailure
            = [told](const QString &message, DebridFailure) { told->append(message); };
        QString raised;
        try {
            // Only ProcessingNotStarted is caught here. For rows with a later failure the add is
            // expected to return normally, leaving `raised` empty.
            await(service().addMovie(freshMagnet(), movieItem(), std::nullopt, onLaterFailure));
        } catch (const ProcessingNotStarted &e) {
            raised = e.message();
        }
        QCOMPARE(raised, atOnce);

        const auto records = mediaOf(m_user.id);
        QCOMPARE(records.size(), 1);
        const QString id = records.first().value(QStringLiteral("id")).toString();
        const auto shown = [&library, &id] {
            for (const auto &media : library->state().value())
                if (media.id() == id)
                    return media.status();
            return QString();
        };
        if (!atOnce.isEmpty()) {
            // Written before the add raised; the library follows at once.
            QCOMPARE(records.first().value(QStringLiteral("status")).toString(), QStringLiteral("error"));
            QTRY_COMPARE_WITH_TIMEOUT(shown(), QStringLiteral("error"), 5000);
            // With Offcloud no AllDebrid upload can happen, so zero is expected; a refused
            // AllDebrid key still costs one upload request.
            QCOMPARE(uploads(), provider == QLatin1String("alldebrid") ? 1 : 0);
            QVERIFY(told->isEmpty());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(shown(), QStringLiteral("error"), 20000);
        // The later message must arrive exactly once and match the table row, including the title
        // and the cause.
        QTRY_COMPARE_WITH_TIMEOUT(*told, QStringList{later}, 5000);
        // Once its monitor has ended, nothing is left to tell it again.
        QTRY_VERIFY_WITH_TIMEOUT(!MediaProcessingService::isUnderWay(id), 10000);
        QCOMPARE(told->size(), 1);
    }

    // Adding a title the library holds again reuses its record: the new magnet link takes the old
    // one's place and the record is processed again, from its failed job to a new ready link.
    void addingATitleAgainReusesItsRecord_data()
    {
        QTest::addColumn<bool>("episode");
        QTest::newRow("the same movie") << false;
        QTest::newRow("the same episode") << true;
    }

    void addingATitleAgainReusesItsRecord()
    {
        QFETCH(bool, episode);
        signIn();
        const auto add = [&](const QString &magnet) {
            if (episode)
                addEpisode(seriesItem(), 1, 3, magnet);
            else
                await(service().addMovie(magnet, movieItem()));
        };
        const auto titleRecords = [&] {
            QList<QJsonObject> found;
            for (const auto &record : mediaOf(m_user.id)) {
                const QString imdbId = record.value(QStringLiteral("imdb_id")).toString();
                if (episode ? imdbId.endsWith(QStringLiteral("-S01E03"))
                            : record.value(QStringLiteral("type")).toString() == QLatin1String("movie"))
                    found.append(record);
            }
            return found;
        };
        // value(0) gives an empty object, and therefore an empty status, while no matching record
        // exists yet, so the QTRY polling below simply tries again.
        const auto status = [&] { return titleRecords().value(0).value(QStringLiteral("status")).toString(); };

        // The first add is made to fail after a single running check, giving a record in "error"
        // with a job id to compare against later.
        AllDebridStandIn::JobScript failing;
        failing.runningChecks = 1;
        failing.fails = true;
        m_allDebrid->scriptJobs(failing);
        add(freshMagnet());
        QCOMPARE(titleRecords().size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("error"), 20000);
        const QString id = titleRecords().first().value(QStringLiteral("id")).toString();
        const QString failedJob = titleRecords().first().value(QStringLiteral("debrid_service_id")).toString();
        const int recordsBefore = int(mediaOf(m_user.id).size());

        // The second job is expected to end ready, which means the reused record has to go from
        // error to ready.
        m_allDebrid->scriptJobs(AllDebridStandIn::JobScript{1});
        const QString magnet = freshMagnet();
        add(magnet);
        // The same total count shows the second add wrote no new header or episode row, only
        // updated the old one.
        QCOMPARE(int(mediaOf(m_user.id).size()), recordsBefore);
        QCOMPARE(titleRecords().size(), 1);
        QCOMPARE(titleRecords().first().value(QStringLiteral("id")).toString(), id);
        QCOMPARE(titleRecords().first().value(QStringLiteral("magnet_link")).toString(), magnet);
        QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("ready"), 20000);
        const QString link = titleRecords().first().value(QStringLiteral("debrid_service_id")).toString();
        QVERIFY(link.startsWith(QStringLiteral("http")));
        QVERIFY(link != failedJob);
        // One upload for each of the two adds: the reused record was sent again, not left as it
        // was.
        QCOMPARE(uploads(), 2);
    }

    void noImdbIdFailsWithTheExactTextAndWritesNothing_data()
    {
        QTest::addColumn<bool>("movie");
        QTest::addColumn<bool>("requestFails");
        QTest::addColumn<QString>("text");
        // The same text is expected whether TMDb answers with a null IMDb id or fails with a
        // server error.
        const QString film = QStringLiteral("Exception: Erreur lors de la récupération des détails du film: Exception: "
                                            "IMDb ID non trouvé pour ce film");
        const QString series = QStringLiteral("Exception: Erreur lors de la récupération des détails de la série: "
                                              "Exception: IMDb ID non trouvé pour cette série");
        QTest::newRow("film without IMDb id") << true << false << film;
        QTest::newRow("film, TMDb fails") << true << true << film;
        QTest::newRow("series without IMDb id") << false << false << series;
        QTest::newRow("series, TMDb fails") << false << true << series;
    }

    void noImdbIdFailsWithTheExactTextAndWritesNothing()
    {
        QFETCH(bool, movie);
        QFETCH(bool, requestFails);
        QFETCH(QString, text);
        signIn();
        const int id = movie ? TmdbStandIn::movieId : TmdbStandIn::seriesId;
        const QString path = QString::fromLatin1(movie ? "/movie/%1/external_ids" : "/tv/%1/external_ids").arg(id);
        if (requestFails)
            m_tmdb->fail(path, TmdbStandIn::Failure::ServerError);
        else
            m_tmdb->setAnswer(path, {{QStringLiteral("id"), id}, {QStringLiteral("imdb_id"), QJsonValue()}});
        // A wrapper so that textOf() can catch the failure from either kind of add.
        const auto call = [&] {
            if (movie)
                await(service().addMovie(freshMagnet(), movieItem()));
            else
                addEpisode(seriesItem(), 1, 1, freshMagnet());
        };
        QCOMPARE(textOf(call), text);
        // The TMDb object is shared by all tests and init() clears only its failures, so the
        // normal answers are put back before the next test runs.
        m_tmdb->setAnswer(QStringLiteral("/movie/%1/external_ids").arg(TmdbStandIn::movieId),
            {{QStringLiteral("id"), TmdbStandIn::movieId}, {QStringLiteral("imdb_id"), TmdbStandIn::movieImdbId}});
        m_tmdb->setAnswer(QStringLiteral("/tv/%1/external_ids").arg(TmdbStandIn::seriesId),
            {{QStringLiteral("id"), TmdbStandIn::seriesId}, {QStringLiteral("imdb_id"), TmdbStandIn::seriesImdbId}});
        // Checked after the failure: no media row and no upload may come from an add that found no
        // IMDb id.
        QCOMPARE(mediaOf(m_user.id).size(), 0);
        QCOMPARE(uploads(), 0);
    }

    // A magnet link longer than the add screen's field takes is refused by the service as well,
    // before TMDb is asked or anything is written.
    void anOverlongMagnetLinkIsRefused_data()
    {
        QTest::addColumn<bool>("movie");
        QTest::newRow("movie") << true;
        QTest::newRow("series episode") << false;
    }

    void anOverlongMagnetLinkIsRefused()
    {
        QFETCH(bool, movie);
        signIn();
        // Cleared after signIn(), so the count below covers only the add itself.
        m_tmdb->clearRequests();
        // One character more than MagnetLink::maxLength; the row with exactly maxLength is
        // expected to be accepted in aMovieWithASourceIsProcessed.
        const QString magnet = freshMagnetOfLength(MagnetLink::maxLength + 1);
        const auto call = [&] {
            if (movie)
                await(service().addMovie(magnet, movieItem()));
            else
                addEpisode(seriesItem(), 1, 1, magnet);
        };
        QCOMPARE(textOf(call), QStringLiteral("Exception: Le lien magnet dépasse la taille maximale de 32768 caractères"));
        QCOMPARE(m_tmdb->requests().size(), 0);
        QCOMPARE(mediaOf(m_user.id).size(), 0);
        QCOMPARE(uploads(), 0);
    }

    // No signIn() here, and init() has cleared the auth store, so both kinds of add must fail
    // before doing anything else.
    void nobodySignedIn()
    {
        QCOMPARE(textOf([&] { await(service().addMovie(freshMagnet(), movieItem())); }),
            QStringLiteral("Exception: Utilisateur non connecté"));
        QCOMPARE(
            textOf([&] { addEpisode(seriesItem(), 1, 1); }), QStringLiteral("Exception: Utilisateur non connecté"));
    }

    // The header and each season are made once; from the second episode on the header is found
    // among the episode rows of the same title.
    void aSeriesGetsOneHeaderAndEachSeasonOnce()
    {
        // Four episodes across two seasons should give one header row, four episode rows and two
        // season rows.
        signIn();
        addEpisode(seriesItem(), 1, 1);
        addEpisode(seriesItem(), 1, 2);
        addEpisode(seriesItem(), 2, 1);
        addEpisode(seriesItem(), 2, 3);

        const auto records = mediaOf(m_user.id);
        QCOMPARE(titles(records),
            (QStringList{"Game of Thrones", "Game of Thrones - S01E01 - Titre", "Game of Thrones - S01E02 - Titre",
                "Game of Thrones - S02E01 - Titre", "Game of Thrones - S02E03 - Titre"}));
        const QJsonObject &header = records.first();
        QCOMPARE(header.value(QStringLiteral("status")).toString(), QStringLiteral("ready"));
        QCOMPARE(header.value(QStringLiteral("type")).toString(), QStringLiteral("serie"));
        QCOMPARE(header.value(QStringLiteral("imdb_id")).toString(), TmdbStandIn::seriesImdbId);
        QCOMPARE(header.value(QStringLiteral("year")).toInt(), 2011);
        QCOMPARE(header.value(QStringLiteral("magnet_link")).toString(), QString());
        const QString headerId = header.value(QStringLiteral("id")).toString();
        // Every episode row points to the header through an actors value of "Series: " followed by
        // the header's id.
        for (qsizetype i = 1; i < records.size(); ++i)
            QCOMPARE(records.at(i).value(QStringLiteral("actors")).toString(), QStringLiteral("Series: ") + headerId);

        const auto seasons = seasonsOf(headerId);
        QCOMPARE(titles(seasons), (QStringList{"Saison 1", "Saison 2"}));
        // The season's year is read as a string, "2011", here, while the header's year is compared
        // as a number.
        QCOMPARE(seasons.first().value(QStringLiteral("year")).toString(), QStringLiteral("2011"));
        // The season service found the season's poster by the series' TMDb id.
        QVERIFY(seasons.first()
                    .value(QStringLiteral("poster_image"))
                    .toString()
                    .endsWith(QStringLiteral("/t/p/w500/season1399-1.jpg")));
        QCOMPARE(seasons.first().value(QStringLiteral("overview")).toString(), QString());
        // Without a source nothing was processed.
        QCOMPARE(uploads(), 0);
    }

    void episodeRows_data()
    {
        QTest::addColumn<int>("season");
        QTest::addColumn<int>("episode");
        QTest::addColumn<QString>("episodeTitle");
        QTest::addColumn<QString>("episodeOverview");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("director");
        QTest::addColumn<QString>("overview");
        // Titles and overviews are trimmed, and blank ones are replaced. For episode 3 the title
        // becomes "Épisode 3" and the overview "Épisode 3 de Game of Thrones". The code pads both
        // numbers to two digits, so 12 and 9 give S12E09 while 1 and 100 give S01E100; the
        // director value is written without padding, as S12E9.
        QTest::newRow("titled") << 1 << 3 << "  Le Nord "
                                << " Au nord "
                                << "Game of Thrones - S01E03 - Le Nord"
                                << "S01E03"
                                << "S1E3"
                                << "Au nord";
        QTest::newRow("blank title and overview") << 1 << 3 << "  "
                                                  << ""
                                                  << "Game of Thrones - S01E03 - Épisode 3"
                                                  << "S01E03"
                                                  << "S1E3"
                                                  << "Épisode 3 de Game of Thrones";
        QTest::newRow("episode 100") << 1 << 100 << ""
                                     << "x"
                                     << "Game of Thrones - S01E100 - Épisode 100"
                                     << "S01E100"
                                     << "S1E100"
                                     << "x";
        QTest::newRow("season 12") << 12 << 9 << "Fin"
                                   << "y"
                                   << "Game of Thrones - S12E09 - Fin"
                                   << "S12E09"
                                   << "S12E9"
                                   << "y";
    }

    void episodeRows()
    {
        QFETCH(int, season);
        QFETCH(int, episode);
        QFETCH(QString, episodeTitle);
        QFETCH(QString, episodeOverview);
        QFETCH(QString, title);
        QFETCH(QString, code);
        QFETCH(QString, director);
        QFETCH(QString, overview);
        signIn();
        const QString link = freshMagnet();
        addEpisode(seriesItem(), season, episode, link, episodeTitle, episodeOverview);
        const auto records = mediaOf(m_user.id);
        // Two records are expected, the new header and the episode row; ordered by creation time,
        // the row comes last.
        QCOMPARE(records.size(), 2);
        const QJsonObject &row = records.last();
        QCOMPARE(row.value(QStringLiteral("title")).toString(), title);
        QCOMPARE(row.value(QStringLiteral("imdb_id")).toString(), TmdbStandIn::seriesImdbId + QLatin1Char('-') + code);
        QCOMPARE(row.value(QStringLiteral("director")).toString(), director);
        QCOMPARE(row.value(QStringLiteral("overview")).toString(), overview);
        QCOMPARE(row.value(QStringLiteral("tmdb_id")).toString(), QStringLiteral("1399"));
        QCOMPARE(row.value(QStringLiteral("genre")).toString(), QStringLiteral("18"));
        QCOMPARE(row.value(QStringLiteral("year")).toInt(), 2011);
        QCOMPARE(row.value(QStringLiteral("poster_image")).toString(), QString());
        QCOMPARE(row.value(QStringLiteral("magnet_link")).toString(), link);
        QCOMPARE(row.value(QStringLiteral("season_number")).toInt(), 0);
        // The row was read back and processed.
        QCOMPARE(uploads(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(
            mediaOf(m_user.id).last().value(QStringLiteral("status")).toString(), QStringLiteral("ready"), 20000);
        const auto seasons = seasonsOf(records.first().value(QStringLiteral("id")).toString());
        // Only the episode's own season is created, named by its number, for example "Saison 12".
        QCOMPARE(titles(seasons), QStringList{QStringLiteral("Saison %1").arg(season)});
    }

    void animeAndExistingHeadersOfEitherType()
    {
        signIn();
        QJsonObject item = animeItem();
        // Without a first air date the header's year is 0 and its season's year is the string "0".
        item.remove(QStringLiteral("first_air_date"));
        addEpisode(item, 1, 1);
        auto records = mediaOf(m_user.id);
        QCOMPARE(records.size(), 2);
        QCOMPARE(records.at(0).value(QStringLiteral("type")).toString(), QStringLiteral("anime"));
        QCOMPARE(records.at(1).value(QStringLiteral("type")).toString(), QStringLiteral("anime"));
        QCOMPARE(records.at(0).value(QStringLiteral("year")).toInt(), 0);
        QCOMPARE(seasonsOf(records.at(0).value(QStringLiteral("id")).toString())
                     .first()
                     .value(QStringLiteral("year"))
                     .toString(),
            QStringLiteral("0"));

        // A header of the other type is reused as it is.
        auto client = m_backend->signIn(m_user);
        // This header is made by hand with the series' TMDb and IMDb ids but of type anime. The
        // episode added next must attach to it and must not create a header of type serie.
        const QString mine
            = await(client->collection(QStringLiteral("media"))
                        .create({{QStringLiteral("title"), QStringLiteral("Mon GoT")},
                            {QStringLiteral("owner"), m_user.id}, {QStringLiteral("tmdb_id"), QStringLiteral("1399")},
                            {QStringLiteral("type"), QStringLiteral("anime")},
                            {QStringLiteral("imdb_id"), TmdbStandIn::seriesImdbId},
                            {QStringLiteral("status"), QStringLiteral("ready")}}))
                  .id();
        addEpisode(seriesItem(), 1, 1);
        records = mediaOf(m_user.id);
        // Four records: the anime header, its episode, the hand-made header and the new episode.
        // The new episode keeps type serie even though its header is of type anime.
        QCOMPARE(records.size(), 4);
        QCOMPARE(records.last().value(QStringLiteral("actors")).toString(), QStringLiteral("Series: ") + mine);
        QCOMPARE(records.last().value(QStringLiteral("type")).toString(), QStringLiteral("serie"));
        QCOMPARE(records.at(2).value(QStringLiteral("title")).toString(), QStringLiteral("Mon GoT"));
    }

    // The header lookup takes only this title's records: the type alternative is bracketed, and
    // a hostile TMDb id stays one value.
    void theHeaderLookupWidensToNoOtherTitle_data()
    {
        QTest::addColumn<QString>("tmdbId");
        // The first row has a real TMDb id, and an anime of another title already exists; the
        // other two rows use ids that contain quotes and operators.
        QTest::newRow("a newer anime of another title") << "1399";
        QTest::newRow("a hostile id") << "0' || tmdb_id != '";
        QTest::newRow("a hostile id with a bracket") << "0') || (tmdb_id != '";
    }

    void theHeaderLookupWidensToNoOtherTitle()
    {
        QFETCH(QString, tmdbId);
        signIn();
        auto client = m_backend->signIn(m_user);
        // This record belongs to another title; no lookup for this series may return it, and it
        // must never receive a season.
        const QString anime
            = await(client->collection(QStringLiteral("media"))
                        .create({{QStringLiteral("title"), QStringLiteral("FMA")}, {QStringLiteral("owner"), m_user.id},
                            {QStringLiteral("tmdb_id"), QStringLiteral("37854")},
                            {QStringLiteral("type"), QStringLiteral("anime")},
                            {QStringLiteral("imdb_id"), QStringLiteral("tt1355642")},
                            {QStringLiteral("status"), QStringLiteral("ready")}}))
                  .id();
        QJsonObject item = seriesItem();
        if (tmdbId != QLatin1String("1399")) {
            // An id that is no TMDb id reaches neither TMDb nor a filter: the add fails as for a
            // title without an IMDb id, and writes nothing.
            item.insert(QStringLiteral("id"), tmdbId);
            // TMDb is even given an answer for the odd id; zero requests then shows the id was
            // turned away before any request was made.
            m_tmdb->setAnswer(QStringLiteral("/tv/") + tmdbId + QStringLiteral("/external_ids"),
                {{QStringLiteral("id"), 1}, {QStringLiteral("imdb_id"), QStringLiteral("tt7777777")}});
            m_tmdb->clearRequests();
            QString failure;
            try {
                addEpisode(item, 1, 1);
            } catch (const AddMediaException &e) {
                failure = e.message();
            }
            QVERIFY2(failure.endsWith(QStringLiteral("IMDb ID non trouvé pour cette série")), qPrintable(failure));
            QCOMPARE(m_tmdb->requests().size(), 0);
            QCOMPARE(titles(mediaOf(m_user.id)), QStringList{QStringLiteral("FMA")});
            return;
        }
        addEpisode(item, 1, 1);
        const auto records = mediaOf(m_user.id);
        QCOMPARE(titles(records), (QStringList{"FMA", "Game of Thrones", "Game of Thrones - S01E01 - Titre"}));
        QCOMPARE(records.at(1).value(QStringLiteral("tmdb_id")).toString(), tmdbId);
        QCOMPARE(records.last().value(QStringLiteral("actors")).toString(),
            QStringLiteral("Series: ") + records.at(1).value(QStringLiteral("id")).toString());
        // With the real id a new header is made for the series; the existing anime record does not
        // match and gets no season.
        QCOMPARE(seasonsOf(anime).size(), 0);
    }

    void anotherUsersTitleTouchesNoneOfTheirRecords()
    {
        // The other user's records are created before this test's user exists, and they carry the
        // same TMDb and IMDb ids this user is about to add.
        const auto other = m_backend->createUser(QStringLiteral("other"));
        auto otherClient = m_backend->signIn(other);
        const auto make = [&](const QString &title, const QString &imdb) {
            await(otherClient->collection(QStringLiteral("media"))
                      .create({{QStringLiteral("title"), title}, {QStringLiteral("owner"), other.id},
                          {QStringLiteral("tmdb_id"), QStringLiteral("1399")},
                          {QStringLiteral("type"), QStringLiteral("serie")}, {QStringLiteral("imdb_id"), imdb},
                          {QStringLiteral("status"), QStringLiteral("ready")}}));
        };
        make(QStringLiteral("Their GoT"), TmdbStandIn::seriesImdbId);
        make(QStringLiteral("Their GoT - S01E01"), TmdbStandIn::seriesImdbId + QStringLiteral("-S01E01"));
        const auto before = mediaOf(other.id);

        signIn();
        addEpisode(seriesItem(), 1, 1, freshMagnet());
        await(service().addMovie(freshMagnet(), movieItem()));
        // Comparing the full records proves that no field of the other user's rows was changed by
        // either add.
        QCOMPARE(mediaOf(other.id), before);
        QCOMPARE(seasonsOf(before.first().value(QStringLiteral("id")).toString()).size(), 0);
        QCOMPARE(titles(mediaOf(m_user.id)),
            (QStringList{"Game of Thrones", "Game of Thrones - S01E01 - Titre", "Inception"}));
    }

    // Two adds of one film that overlap each process their own record.
    void overlappingAddsProcessTheirOwnRecords()
    {
        signIn();
        // Both adds are started before either is awaited, so their steps interleave on the same
        // title.
        auto first = service().addMovie(freshMagnet(), movieItem());
        auto second = service().addMovie(freshMagnet(), movieItem());
        await(std::move(first));
        await(std::move(second));
        const auto records = mediaOf(m_user.id);
        QCOMPARE(records.size(), 2);
        // A stored info hash of 40 characters shows that each record was processed; it must also
        // appear in that record's own link, so neither add took over the other's record.
        QTRY_VERIFY_WITH_TIMEOUT(
            mediaOf(m_user.id).first().value(QStringLiteral("torrent_info_hash")).toString().size() == 40
                && mediaOf(m_user.id).last().value(QStringLiteral("torrent_info_hash")).toString().size() == 40,
            20000);
        for (const auto &record : mediaOf(m_user.id))
            QVERIFY(record.value(QStringLiteral("magnet_link"))
                        .toString()
                        .contains(record.value(QStringLiteral("torrent_info_hash")).toString()));
    }

    // A sign-out during an add stops it before it writes anything, and the add fails: the
    // screen must not report a success.
    void aSignOutDuringAnAddStopsItAndFails()
    {
        signIn();
        // A slow TMDb answer keeps the add waiting while the sign-out happens.
        m_tmdb->fail(QStringLiteral("/tv/"), TmdbStandIn::Failure::Slow);
        auto adding = service().addSeries(1, QString(), QString(), freshMagnet(), 1, QString(), seriesItem());
        QTRY_VERIFY(m_tmdb->lateAnswersPending() > 0); // the add waits for TMDb
        m_scope->read(authProvider)->logout();
        QString failure;
        try {
            await(std::move(adding));
        } catch (const AddMediaException &e) {
            failure = e.message();
        }
        QCOMPARE(failure, QStringLiteral("L'utilisateur connecté a changé pendant l'ajout"));
        // Lets the delayed TMDb answers finish first, so the count below also covers anything the
        // add might write once its answer arrives.
        QVERIFY(m_tmdb->waitForLateAnswers());
        QCOMPARE(mediaOf(m_user.id).size(), 0);
        QCOMPARE(uploads(), 0);
    }

    // The service goes with its scope; a call that is still running ends on its own.
    void theServiceMayGoWhileItsCallRuns()
    {
        signIn();
        m_tmdb->fail(QStringLiteral("/movie/"), TmdbStandIn::Failure::Slow);
        auto adding = service().addMovie(freshMagnet(), movieItem());
        QTRY_VERIFY(m_tmdb->lateAnswersPending() > 0); // the add waits for TMDb
        // Dropping the scope destroys the service while its add is still waiting for TMDb;
        // awaiting it must then end with an AddMediaException and no record.
        m_scope.reset();
        bool failed = false;
        try {
            await(std::move(adding));
        } catch (const AddMediaException &) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(mediaOf(m_user.id).size(), 0);
        // A scope is put back, as init() would create one, before cleanup() runs.
        m_scope = std::make_unique<ProviderContainer>();
    }
};

ZERLITH_TEST_GUILESS_MAIN(AddMediaTest)
#include "add_media_test.moc"
