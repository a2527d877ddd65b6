#include "alldebrid_stand_in.h"
#include "fault_proxy.h"
#include "offcloud_stand_in.h"
#include "pocketbase_fixture.h"
#include "test_support.h"
#include "tmdb_stand_in.h"

#include "app/app_config.h"
#include "app/timings.h"
#include "l10n/app_localizations.h"
#include "l10n/texts.h"
#include "models/media.h"
#include "providers/auth_provider.h"
#include "providers/media_provider.h"
#include "screens/video_player/services/streaming_service.h"
#include "services/media_processing_service.h"
#include "services/pocketbase/pb_filter.h"
#include "services/pocketbase/pocketbase_service.h"
#include "services/tmdb/media_detail_service.h"
#include "services/tmdb_service.h"
#include "services/unified_debrid_service.h"
#include "services/user_preferences_service.h"
#include "state/provider_container.h"

#include <QTemporaryDir>
#include <QtTest>

using TestSupport::await;
using Fault = FaultProxy::Fault;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(FaultProxy::Fault)

namespace {

const QString allDebridKey = QStringLiteral("ad-key-fa17c0de5e11");
const QString offcloudKey = QStringLiteral("oc-key-fa17b0a7d22e");

// Bodies of status 200 whose every field the program reads is of the wrong kind.
const QByteArray backendWrongKind
    = "{\"page\":\"1\",\"perPage\":[],\"totalItems\":{},\"totalPages\":\"x\",\"items\":\"none\","
      "\"token\":7,\"record\":\"me\",\"id\":5,\"owner\":{},\"status\":1,\"title\":2}";
const QByteArray tmdbWrongKind = "{\"id\":\"x\",\"results\":\"x\",\"backdrops\":{},\"posters\":\"x\",\"logos\":7,"
                                 "\"seasons\":\"x\",\"episodes\":{},\"title\":7,\"name\":[],\"poster_path\":5}";
const QByteArray allDebridWrongKind = "{\"status\":\"success\",\"data\":{\"magnets\":\"x\",\"files\":7,\"link\":5}}";
const QByteArray offcloudWrongKind = "{\"requestId\":{},\"status\":7,\"url\":false,\"requests\":\"x\",\"fileName\":[]}";

const Fault everyFault[] = {Fault::stopped, Fault::serverError, Fault::malformedJson, Fault::wrongKindJson, Fault::slow,
    Fault::trickle, Fault::oversized, Fault::dropped};

QString hashFor(const QString &seed)
{
    return QString::fromLatin1(QCryptographicHash::hash(seed.toUtf8(), QCryptographicHash::Sha1).toHex());
}

} // namespace

// Every outside service failing in each way a network and a server fail, across the program's
// main paths: sign-in, library load, adding a record, processing and the preparation of playback.
// Each service is reached through a FaultProxy; the fixture's own set-up talks to the servers
// directly. Every run must end without a crash, with a clear message and the record state the
// program promises.
class FaultRunsTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<PocketBaseFixture> m_backend;
    std::unique_ptr<TmdbStandIn> m_tmdb;
    std::unique_ptr<AllDebridStandIn> m_allDebrid;
    std::unique_ptr<OffcloudStandIn> m_offcloud;
    std::unique_ptr<FaultProxy> m_backendProxy;
    std::unique_ptr<FaultProxy> m_tmdbProxy;
    std::unique_ptr<FaultProxy> m_allDebridProxy;
    std::unique_ptr<FaultProxy> m_offcloudProxy;
    std::unique_ptr<ProviderContainer> m_scope;
    QStringList m_outcomes;

    PocketBaseClient &pb() { return PocketBaseService::instance().pb(); }

    void note(const QString &service, Fault fault, const QString &flow, const QString &outcome)
    {
        m_outcomes.append(QStringLiteral("%1 | %2 | %3 | %4").arg(service, FaultProxy::name(fault), flow, outcome));
    }

    void clearFaults()
    {
        for (auto *proxy : {m_backendProxy.get(), m_tmdbProxy.get(), m_allDebridProxy.get(), m_offcloudProxy.get()})
            inject(proxy, Fault::none);
    }

    // A request that hears nothing fails after the inactivity time-out: a short one while a
    // service is slow, so that the slow runs do not wait out the program's 30 s, and the
    // program's own otherwise, so that real answers on a busy machine never run into it.
    static void inject(FaultProxy *proxy, Fault fault)
    {
        proxy->setFault(fault);
        Timings timings = Timings::current();
        timings.networkInactivityTimeout = fault == Fault::slow ? 1000ms : Timings().networkInactivityTimeout;
        // Likewise the overall time limit while a service trickles its answers.
        timings.requestTimeLimit = fault == Fault::trickle ? 3000ms : Timings().requestTimeLimit;
        Timings::setCurrent(timings);
    }

    // A fresh user, signed in in the program (through the proxy, while it passes everything), with
    // `service` and its key in a settings record.
    PocketBaseFixture::TestUser signInWith(const QString &service)
    {
        const auto user = m_backend->createUser(QStringLiteral("fault"));
        await(m_scope->read(authProvider)->login(user.email, user.password));
        const QString key = service == QLatin1String("offcloud") ? offcloudKey : allDebridKey;
        const QJsonObject fields{{QStringLiteral("owner"), user.id}, {QStringLiteral("maintenance_mode"), false},
            {QStringLiteral("debrid_service"), service}, {QStringLiteral("debrid_api_key"), key}};
        await(m_backend->admin().collection(QStringLiteral("settings")).create(fields));
        return user;
    }

    QList<RecordModel> mediaOf(const PocketBaseFixture::TestUser &user)
    {
        ListOptions options;
        options.filter = pbFilter(QStringLiteral("owner = {:o}"), {{QStringLiteral("o"), user.id}});
        return await(m_backend->admin().collection(QStringLiteral("media")).getFullList(500, options));
    }

    Media addFilm(const PocketBaseFixture::TestUser &user, const QString &title, QJsonObject fields = {})
    {
        fields.insert(QStringLiteral("title"), title);
        fields.insert(QStringLiteral("type"), QStringLiteral("movie"));
        fields.insert(QStringLiteral("owner"), user.id);
        if (!fields.contains(QStringLiteral("status")))
            fields.insert(QStringLiteral("status"), QStringLiteral("processing"));
        return Media::fromJson(await(m_backend->admin().collection(QStringLiteral("media")).create(fields)).data());
    }

    QJsonObject stored(const QString &id)
    {
        return await(m_backend->admin().collection(QStringLiteral("media")).getOne(id)).data();
    }

    MediaNotifier *loadedLibrary()
    {
        auto *library = m_scope->read(mediaProvider);
        if (!QTest::qWaitFor([&] { return !library->state().isLoading(); }, 20000))
            qWarning("the library did not load in time");
        return library;
    }

    // An error text the program shows or logs: it names no address, key or password.
    static bool isClean(const QString &text, const PocketBaseFixture::TestUser &user)
    {
        return !text.contains(QLatin1String("127.0.0.1")) && !text.contains(QLatin1String("http"))
            && !text.contains(allDebridKey) && !text.contains(offcloudKey) && !text.contains(user.password)
            && !text.contains(TmdbStandIn::metadataKey) && !text.contains(TmdbStandIn::artworkKey);
    }

    static void addFaultRows()
    {
        QTest::addColumn<Fault>("fault");
        for (const Fault fault : everyFault)
            QTest::newRow(qPrintable(FaultProxy::name(fault))) << fault;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_tmdb = std::make_unique<TmdbStandIn>();
        m_allDebrid = std::make_unique<AllDebridStandIn>();
        m_offcloud = std::make_unique<OffcloudStandIn>();
        QVERIFY(m_tmdb->isListening() && m_allDebrid->isListening() && m_offcloud->isListening());
        m_backend = std::make_unique<PocketBaseFixture>();
        QVERIFY2(
            m_backend->startForTheProgram(m_dir.filePath(QStringLiteral("prefs.ini"))), qPrintable(m_backend->error()));

        m_backendProxy = std::make_unique<FaultProxy>(m_backend->baseUrl(), backendWrongKind);
        m_tmdbProxy = std::make_unique<FaultProxy>(m_tmdb->apiBase(), tmdbWrongKind);
        m_allDebridProxy = std::make_unique<FaultProxy>(m_allDebrid->apiBase(), allDebridWrongKind);
        m_offcloudProxy = std::make_unique<FaultProxy>(m_offcloud->apiBase(), offcloudWrongKind);

        AppConfig config = AppConfig::current();
        config.backendUrl = m_backendProxy->baseUrl();
        config.tmdbApiBase = m_tmdbProxy->baseUrl();
        config.tmdbImageBase = m_tmdb->imageBase();
        config.tmdbApiKey = TmdbStandIn::metadataKey;
        config.tmdbImageApiKey = TmdbStandIn::artworkKey;
        config.allDebridApiBase = m_allDebridProxy->baseUrl();
        config.allDebridWebBase = m_allDebrid->webBase();
        config.allDebridFileLinkMarker = m_allDebrid->webBase().host() + QStringLiteral("/f/");
        config.offcloudApiBase = m_offcloudProxy->baseUrl();
        config.offcloudWebBase = m_offcloud->baseUrl();
        config.offcloudLinkMarker = m_offcloud->baseUrl().authority() + QLatin1Char('/');
        AppConfig::setCurrent(config);
        QCOMPARE(pb().baseUrl(), m_backendProxy->baseUrl());

        Timings timings;
        timings.debridStatusInterval = 20ms;
        timings.artworkRateWindow = 0ms;
        Timings::setCurrent(timings);
    }

    void init()
    {
        clearFaults();
        pb().authStore().clear();
        m_scope = std::make_unique<ProviderContainer>();
        m_allDebrid->reset();
        m_offcloud->reset();
        m_allDebrid->addKey(allDebridKey);
        m_offcloud->addKey(offcloudKey);
    }

    void cleanup()
    {
        m_scope.reset();
        clearFaults();
    }

    void cleanupTestCase()
    {
        qInfo().noquote() << "fault runs:" << m_outcomes.size();
        for (const auto &line : std::as_const(m_outcomes))
            qInfo().noquote() << "fault run |" << line;
        m_scope.reset();
        m_backend.reset();
    }

    // Sign-in with the backend failing: signed out, with the message of a network failure or of
    // an unexpected answer.
    void signInWithTheBackendFailing_data() { addFaultRows(); }
    void signInWithTheBackendFailing()
    {
        QFETCH(Fault, fault);
        const auto user = m_backend->createUser(QStringLiteral("signin"));
        inject(m_backendProxy.get(), fault);
        auto *auth = m_scope->read(authProvider);
        await(auth->login(user.email, user.password));

        QVERIFY(auth->state().hasError());
        QCOMPARE(m_scope->currentUserId(), QString());
        QVERIFY(pb().authStore().token().isEmpty());
        const auto error = auth->state().errorAs<AuthException>();
        QVERIFY(error);
        // The sign-in form shows the network text for "network_error", the general one otherwise.
        const bool network
            = fault == Fault::stopped || fault == Fault::slow || fault == Fault::trickle || fault == Fault::dropped;
        QCOMPARE(error->code(), network ? QStringLiteral("network_error") : QStringLiteral("unknown_error"));
        const AppLocalizations &texts = Texts::instance()->texts();
        const QString message = network ? texts.networkError() : texts.unknownError();
        QVERIFY(fault == Fault::stopped || m_backendProxy->faultedRequests() > 0);
        note(QStringLiteral("backend"), fault, QStringLiteral("sign-in"), message);

        // Once the backend answers again, the same sign-in works.
        inject(m_backendProxy.get(), Fault::none);
        await(auth->login(user.email, user.password));
        QCOMPARE(m_scope->currentUserId(), user.id);
    }

    // A sign-in answer with a token but a user record that cannot be read: no sign-in, and the
    // token is not kept for later requests.
    void signInWhoseUserCannotBeRead()
    {
        const auto user = m_backend->createUser(QStringLiteral("unreadable"));
        m_backendProxy->setWrongKindBody("{\"token\":\"eyJhbGciOiJIUzI1NiJ9.eyJpZCI6InUxIn0.c2lnbmF0dXJl\","
                                         "\"record\":{\"id\":\"u1\",\"collectionName\":\"users\",\"email\":5}}");
        inject(m_backendProxy.get(), Fault::wrongKindJson);
        auto *auth = m_scope->read(authProvider);
        await(auth->login(user.email, user.password));
        m_backendProxy->setWrongKindBody(backendWrongKind);

        QVERIFY(auth->state().hasError());
        QCOMPARE(auth->state().errorAs<AuthException>()->code(), QStringLiteral("unknown_error"));
        QCOMPARE(m_scope->currentUserId(), QString());
        QVERIFY(pb().authStore().token().isEmpty());
        QVERIFY(pb().authStore().model().isEmpty());
    }

    // A TMDb search with TMDb failing ends, in time, with no results.
    void searchWithTmdbFailing_data() { addFaultRows(); }
    void searchWithTmdbFailing()
    {
        QFETCH(Fault, fault);
        inject(m_tmdbProxy.get(), fault);
        TMDbService tmdb(m_tmdbProxy->baseUrl(), TmdbStandIn::metadataKey);
        const auto found = await(tmdb.searchMulti(QStringLiteral("Inception")));
        QCOMPARE(found.size(), 0);
        QVERIFY(fault == Fault::stopped || m_tmdbProxy->faultedRequests() > 0);
        note(QStringLiteral("tmdb"), fault, QStringLiteral("search"), QStringLiteral("no results"));
    }

    // A library (re)load with the backend failing: the error state, and the list that was shown
    // stays.
    void libraryLoadWithTheBackendFailing_data() { addFaultRows(); }
    void libraryLoadWithTheBackendFailing()
    {
        QFETCH(Fault, fault);
        const auto user = signInWith(QStringLiteral("alldebrid"));
        addFilm(user, QStringLiteral("Kept film"));
        auto *library = loadedLibrary();
        QCOMPARE(library->unfilteredList().size(), 1);

        inject(m_backendProxy.get(), fault);
        await(library->refresh());
        QVERIFY(library->state().hasError());
        QVERIFY(!library->state().isLoading());
        QCOMPARE(library->unfilteredList().size(), 1);
        QCOMPARE(library->unfilteredList().first().title(), QStringLiteral("Kept film"));
        const QString text = library->state().errorText();
        QVERIFY2(isClean(text, user), qPrintable(text));
        note(QStringLiteral("backend"), fault, QStringLiteral("library load"),
            QStringLiteral("error state, list kept: ") + text);
    }

    // Adding a record with the backend failing raises; nothing is stored and the list is as it was.
    void addWithTheBackendFailing_data() { addFaultRows(); }
    void addWithTheBackendFailing()
    {
        QFETCH(Fault, fault);
        const auto user = signInWith(QStringLiteral("alldebrid"));
        auto *library = loadedLibrary();
        QCOMPARE(library->unfilteredList().size(), 0);

        inject(m_backendProxy.get(), fault);
        Media::Fields fields;
        fields.title = QStringLiteral("Not added");
        fields.type = QStringLiteral("movie");
        fields.owner = user.id;
        fields.magnetLink = QStringLiteral("magnet:?xt=urn:btih:") + hashFor(QTest::currentDataTag());
        QString text;
        try {
            await(library->addMedia(Media(fields)));
        } catch (const ClientException &e) {
            text = QString::fromUtf8(e.what());
        }
        QVERIFY2(!text.isEmpty(), "the add did not fail");
        QVERIFY2(isClean(text, user), qPrintable(text));
        QCOMPARE(library->unfilteredList().size(), 0);
        QCOMPARE(mediaOf(user).size(), 0);
        note(
            QStringLiteral("backend"), fault, QStringLiteral("add"), QStringLiteral("raised, nothing stored: ") + text);
    }

    // Processing with the backend failing from the start: the run reports failure, the record
    // stays as it was and no debrid job is made.
    void processingWithTheBackendFailing_data() { addFaultRows(); }
    void processingWithTheBackendFailing()
    {
        QFETCH(Fault, fault);
        const auto user = signInWith(QStringLiteral("alldebrid"));
        const Media media = addFilm(user, QStringLiteral("Unprocessed"),
            {{QStringLiteral("magnet_link"),
                QStringLiteral("magnet:?xt=urn:btih:") + hashFor(QTest::currentDataTag() + user.id)}});

        inject(m_backendProxy.get(), fault);
        MediaProcessingService service;
        const qsizetype asked = m_allDebrid->requests().size();
        const bool started = await(service.processMedia(media, [](const QString &) {}));
        QVERIFY(!started);
        // Nothing is to happen, so no event comes to wait for: a monitor that started anyway
        // would have asked AllDebrid within this bound, and ends the wait as it does.
        (void)QTest::qWaitFor([&] { return m_allDebrid->requests().size() != asked; }, 100);
        inject(m_backendProxy.get(), Fault::none);
        const QJsonObject after = stored(media.id());
        QCOMPARE(after.value(QStringLiteral("status")).toString(), QStringLiteral("processing"));
        QCOMPARE(after.value(QStringLiteral("debrid_service_id")).toString(), QString());
        QCOMPARE(m_allDebrid->requestsTo(QStringLiteral("/v4/magnet/upload")).size(), 0);
        note(QStringLiteral("backend"), fault, QStringLiteral("processing"),
            QStringLiteral("not started, record unchanged"));
    }

    // Processing with the debrid service failing: the record ends in "error" without a job.
    void processingWithTheDebridServiceFailing_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<Fault>("fault");
        for (const char *service : {"alldebrid", "offcloud"})
            for (const Fault fault : everyFault)
                QTest::addRow("%s %s", service, qPrintable(FaultProxy::name(fault)))
                    << QString::fromLatin1(service) << fault;
    }

    void processingWithTheDebridServiceFailing()
    {
        QFETCH(QString, service);
        QFETCH(Fault, fault);
        const auto user = signInWith(service);
        const Media media = addFilm(user, QStringLiteral("Failing upload"),
            {{QStringLiteral("magnet_link"),
                QStringLiteral("magnet:?xt=urn:btih:") + hashFor(QTest::currentDataTag() + user.id)}});
        FaultProxy *proxy = service == QLatin1String("offcloud") ? m_offcloudProxy.get() : m_allDebridProxy.get();

        inject(proxy, fault);
        MediaProcessingService processing;
        const bool started = await(processing.processMedia(media, [](const QString &) {}));
        QVERIFY(!started);
        const QJsonObject after = stored(media.id());
        QCOMPARE(after.value(QStringLiteral("status")).toString(), QStringLiteral("error"));
        QCOMPARE(after.value(QStringLiteral("debrid_service_id")).toString(), QString());
        QVERIFY(fault == Fault::stopped || proxy->faultedRequests() > 0);
        QVERIFY(m_allDebrid->requests().isEmpty() && m_offcloud->requests().isEmpty());
        note(service, fault, QStringLiteral("processing"), QStringLiteral("record \"error\", no job"));
    }

    // The monitor's last writes meet a fault: the ready link into the record, or the shared row's
    // (once, or for the rest of the run). Nothing is reported before it is stored: a record whose
    // link was not stored stays "processing" with its job and is finished when the library loads
    // again; a write that failed is made again at the next check.
    void finalWriteWithTheBackendFailing_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("times");
        for (const char *write : {"record", "shared row"})
            for (const Fault fault : {Fault::serverError, Fault::dropped}) {
                QTest::addRow("%s %s once", write, qPrintable(FaultProxy::name(fault)))
                    << QString::fromLatin1(write) << fault << 1;
                QTest::addRow("%s %s throughout", write, qPrintable(FaultProxy::name(fault)))
                    << QString::fromLatin1(write) << fault << -1;
            }
    }

    void finalWriteWithTheBackendFailing()
    {
        QFETCH(QString, write);
        QFETCH(Fault, fault);
        QFETCH(int, times);
        const bool toRecord = write == QLatin1String("record");
        const auto user = signInWith(QStringLiteral("alldebrid"));
        const QString hash = hashFor(QTest::currentDataTag() + user.id);
        const Media media = addFilm(user, QStringLiteral("Fixture Movie"),
            {{QStringLiteral("magnet_link"), QStringLiteral("magnet:?xt=urn:btih:") + hash}});
        m_allDebrid->scriptJobs(AllDebridStandIn::JobScript{2});
        const QByteArray patch
            = toRecord ? "PATCH /api/collections/media/records/" : "PATCH /api/collections/torrent_hashes/records/";
        const QByteArray field = toRecord ? "\"status\":\"ready\"" : "\"shared_status\":\"ready\"";
        m_backendProxy->setFault(
            fault,
            [patch, field](const QByteArray &request) { return request.startsWith(patch) && request.contains(field); },
            times);

        auto reported = std::make_shared<QStringList>();
        MediaProcessingService processing;
        QVERIFY(await(processing.processMedia(media, [reported](const QString &id) { reported->append(id); })));
        QVERIFY(QTest::qWaitFor([&] { return !MediaProcessingService::isUnderWay(media.id()); }, 60000));
        QVERIFY(m_backendProxy->faultedRequests() > 0);
        clearFaults();

        const auto row = [&] {
            ListOptions options;
            options.filter = pbFilter(QStringLiteral("info_hash = {:h}"), {{QStringLiteral("h"), hash}});
            const auto found
                = await(m_backend->admin().collection(QStringLiteral("torrent_hashes")).getFullList(10, options));
            return found.size() == 1 ? found.first().data() : QJsonObject();
        };
        const QString jobId = row().value(QStringLiteral("shared_debrid_service_id")).toString();
        QJsonObject left = stored(media.id());
        if (toRecord && times < 0) {
            // Not stored, not reported: the record waits on its job, and the shared row with it.
            QVERIFY(reported->isEmpty());
            QCOMPARE(left.value(QStringLiteral("status")).toString(), QStringLiteral("processing"));
            QCOMPARE(left.value(QStringLiteral("debrid_service_id")).toString(), jobId);
            QVERIFY(!jobId.isEmpty() && !jobId.startsWith(QLatin1String("http")));
            QCOMPARE(row().value(QStringLiteral("shared_status")).toString(), QStringLiteral("processing"));

            auto *library = loadedLibrary();
            QTRY_VERIFY_WITH_TIMEOUT(
                stored(media.id()).value(QStringLiteral("status")) == QStringLiteral("ready"), 30000);
            QTRY_VERIFY_WITH_TIMEOUT(!library->unfilteredList().isEmpty()
                    && library->unfilteredList().first().status() == QStringLiteral("ready"),
                30000);
            left = stored(media.id());
        }
        QCOMPARE(left.value(QStringLiteral("status")).toString(), QStringLiteral("ready"));
        const QString link = left.value(QStringLiteral("debrid_service_id")).toString();
        QVERIFY2(link.startsWith(m_allDebrid->webBase().toString()), qPrintable(link));
        if (!(toRecord && times < 0))
            QCOMPARE(*reported, QStringList{media.id()});
        const QJsonObject shared = row();
        if (!toRecord && times < 0) {
            // The record holds its link; only the sharing of it waits: the row is its maker's
            // own, and a job of someone else's never blocks another user.
            QCOMPARE(shared.value(QStringLiteral("shared_status")).toString(), QStringLiteral("processing"));
            QCOMPARE(shared.value(QStringLiteral("first_uploader")).toString(), user.id);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(
                row().value(QStringLiteral("shared_status")).toString() == QStringLiteral("ready"), 30000);
            QCOMPARE(row().value(QStringLiteral("shared_debrid_service_id")).toString(), link);
        }
        note(QStringLiteral("backend"), fault,
            QStringLiteral("final write of ") + write
                + (times < 0 ? QStringLiteral(" throughout") : QStringLiteral(" once")),
            toRecord && times < 0 ? QStringLiteral("record \"processing\" unreported, finished when the library loads")
                                  : QStringLiteral("written again at the next check, reported once"));
    }

    // Playback of an AllDebrid file link with the service (or the backend that names it) failing:
    // the preparation fails with the player's message; an Offcloud link needs neither.
    void playbackPreparationWithAServiceFailing_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<Fault>("fault");
        for (const char *failing : {"alldebrid", "backend", "offcloud"})
            for (const Fault fault : everyFault)
                QTest::addRow("%s %s", failing, qPrintable(FaultProxy::name(fault)))
                    << QString::fromLatin1(failing) << fault;
    }

    void playbackPreparationWithAServiceFailing()
    {
        QFETCH(QString, failing);
        QFETCH(Fault, fault);
        const bool offcloud = failing == QLatin1String("offcloud");
        const auto user = signInWith(offcloud ? QStringLiteral("offcloud") : QStringLiteral("alldebrid"));
        QString link = m_offcloud->baseUrl().toString() + QStringLiteral("/cloud/download/5f01/Fixture.Movie.mkv");
        if (!offcloud) {
            const QString job = m_allDebrid->addJob(allDebridKey, AllDebridStandIn::JobScript());
            UnifiedDebridService debrid;
            const auto status = await(debrid.checkMagnetStatus(job, DebridService::alldebrid));
            QVERIFY(status && status->link);
            link = *status->link;
        }
        m_allDebrid->clearRequests();
        const Media media(Media::Fields{.title = QStringLiteral("Fixture Movie"),
            .debridServiceId = link,
            .status = QStringLiteral("ready"),
            .owner = user.id,
            .type = QStringLiteral("movie")});

        FaultProxy *proxy = failing == QLatin1String("backend") ? m_backendProxy.get()
            : offcloud                                          ? m_offcloudProxy.get()
                                                                : m_allDebridProxy.get();
        inject(proxy, fault);
        const int faultedBefore = proxy->faultedRequests();
        std::optional<StreamingMedia> prepared;
        QString error;
        try {
            prepared = await(StreamingService::prepareStreamingMedia(media));
        } catch (const StreamingException &e) {
            error = e.text();
        }
        if (offcloud) {
            QVERIFY2(prepared, qPrintable(error));
            QCOMPARE(prepared->url, link);
            QCOMPARE(proxy->faultedRequests(), faultedBefore);
            note(failing, fault, QStringLiteral("playback preparation"),
                QStringLiteral("link played as stored, no request"));
            return;
        }
        QVERIFY(!prepared);
        QCOMPARE(error, QStringLiteral("Exception: Failed to resolve AllDebrid streaming URL"));
        QVERIFY(m_allDebrid->requestsTo(QStringLiteral("/v4/link/unlock")).isEmpty());
        note(failing, fault, QStringLiteral("playback preparation"), error);
    }

    // A library load with TMDb failing: the records load with their own artwork only.
    void libraryLoadWithTmdbFailing_data() { addFaultRows(); }
    void libraryLoadWithTmdbFailing()
    {
        QFETCH(Fault, fault);
        const auto user = signInWith(QStringLiteral("alldebrid"));
        addFilm(user, QStringLiteral("Inception"),
            {{QStringLiteral("imdb_id"), TmdbStandIn::movieImdbId},
                {QStringLiteral("poster_image"), QStringLiteral("https://own.example/p.jpg")}});
        inject(m_tmdbProxy.get(), fault);
        auto *library = loadedLibrary();
        QVERIFY(library->state().hasValue());
        QCOMPARE(library->state().value().size(), 1);
        const Media shown = library->state().value().first();
        QCOMPARE(shown.title(), QStringLiteral("Inception"));
        QCOMPARE(shown.posterImage(), std::optional<QString>(QStringLiteral("https://own.example/p.jpg")));
        QCOMPARE(shown.tmdbBackdropUrl().value_or(QString()), QString());
        QVERIFY(fault == Fault::stopped || m_tmdbProxy->faultedRequests() > 0);
        note(QStringLiteral("tmdb"), fault, QStringLiteral("library load"),
            QStringLiteral("loaded without TMDb artwork"));
    }

    // The TMDb detail of a search result with TMDb failing: none, or the refusal of a detail whose
    // seasons are not a list.
    void detailWithTmdbFailing_data() { addFaultRows(); }
    void detailWithTmdbFailing()
    {
        QFETCH(Fault, fault);
        inject(m_tmdbProxy.get(), fault);
        MediaDetailService details;
        std::optional<MediaDetail> detail;
        bool refused = false;
        try {
            detail = await(details.loadMediaDetail(QStringLiteral("tv"), TmdbStandIn::seriesId));
        } catch (const MediaDetailError &) {
            refused = true;
        }
        QVERIFY(!detail);
        QCOMPARE(refused, fault == Fault::wrongKindJson);
        QVERIFY(fault == Fault::stopped || m_tmdbProxy->faultedRequests() > 0);
        note(QStringLiteral("tmdb"), fault, QStringLiteral("detail"),
            refused ? QStringLiteral("refused: seasons not a list") : QStringLiteral("no detail"));
    }
};

ZERLITH_TEST_MAIN(FaultRunsTest)
#include "fault_runs_test.moc"
