/*
 * Tests the debrid layer from the outside: the UnifiedDebridService facade, which picks AllDebrid
 * or Offcloud from the signed-in user's settings, and the two provider clients it passes work to.
 * Each test sets up settings, usually through the fixture's signInWith, and runs the coroutine
 * calls to the end with await or awaitWithin. It then checks the results against the requests
 * recorded by the two local provider servers, m_allDebrid and m_offcloud. A request count of zero
 * on the provider that was not chosen is how a test proves the call went to one provider only.
 * QtTest runs slots in declaration order, so the last two slots inspect a log filled by every
 * earlier slot.
 */
#include "debrid_fixture.h"
#include "form_data.h"
#include "test_support.h"

#include "services/pocketbase/pocketbase_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

using namespace DebridTesting;
using TestSupport::await;

// The servers, keys, settings() and the helpers signInWith, describe, awaitWithin and pickedFile
// used unqualified below come from DebridTestBase or the DebridTesting namespace.
class DebridFacadeTest : public DebridTestBase
{
    Q_OBJECT

private Q_SLOTS:
    // Each provider has two spellings: a display name with its brand capitals, and an all
    // lower-case settings name, the form written into the settings record in
    // facadeSeesAChangeAtTheNextCall.
    void typesNameTheProviders()
    {
        QCOMPARE(displayName(DebridService::alldebrid), QStringLiteral("AllDebrid"));
        QCOMPARE(displayName(DebridService::offcloud), QStringLiteral("Offcloud"));
        QCOMPARE(settingsName(DebridService::alldebrid), QStringLiteral("alldebrid"));
        QCOMPARE(settingsName(DebridService::offcloud), QStringLiteral("offcloud"));
    }

    // ---- Facade ----------------------------------------------------------------------------

    void facadeChoosesTheProvider_data()
    {
        // Each row gives whether a settings record exists, the service string and key stored in
        // it, and the provider the facade must choose.
        QTest::addColumn<bool>("withRecord");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("expected"); // -1 none, else the DebridService value

        // The enum values are stored as ints so that the none marker, -1, can share the expected
        // column.
        const int offcloud = int(DebridService::offcloud);
        const int alldebrid = int(DebridService::alldebrid);
        QTest::newRow("offcloud with a key") << true << "offcloud" << offcloudKey << offcloud;
        QTest::newRow("alldebrid with a key") << true << "alldebrid" << allDebridKey << alldebrid;
        // The alldebrid name matches in any case, so ALLDEBRID still selects AllDebrid.
        QTest::newRow("ALLDEBRID in capitals") << true << "ALLDEBRID" << allDebridKey << alldebrid;
        // A key is required: with the service named but the key empty, nothing is chosen for
        // either provider.
        QTest::newRow("offcloud, empty key") << true << "offcloud"
                                             << "" << none;
        QTest::newRow("alldebrid, empty key") << true << "alldebrid"
                                              << "" << none;
        // An empty or unknown service name with a key falls back to AllDebrid.
        QTest::newRow("no service, a key") << true << "" << allDebridKey << alldebrid;
        QTest::newRow("another service, a key") << true << "realdebrid" << allDebridKey << alldebrid;
        // Offcloud is chosen only through the exact lower-case name; the capitalised and padded
        // forms with an Offcloud key choose nothing, not AllDebrid.
        QTest::newRow("Offcloud in capitals, a key") << true << "Offcloud" << offcloudKey << none;
        QTest::newRow("offcloud padded, a key") << true << " offcloud " << offcloudKey << none;
        // A padded alldebrid still selects AllDebrid, unlike the padded offcloud row just above.
        QTest::newRow("alldebrid padded, a key") << true << " alldebrid\t" << allDebridKey << alldebrid;
        QTest::newRow("no record") << false << ""
                                   << "" << none;
    }

    // Checks both the choice itself and how each facade call behaves once that choice is made,
    // including the case where nothing is configured.
    void facadeChoosesTheProvider()
    {
        QFETCH(bool, withRecord);
        QFETCH(QString, service);
        QFETCH(QString, key);
        QFETCH(int, expected);
        signInWith(service, key, withRecord);

        UnifiedDebridService facade;
        const auto chosen = await(facade.getPreferredDebridService());
        // An empty optional is mapped to none, so that every row compares as a plain int.
        QCOMPARE(chosen ? int(*chosen) : none, expected);

        // A magnet upload is made in every row, so each row also shows where uploads are routed.
        const DebridUploadResult upload = await(facade.uploadMagnet(trickyMagnet));
        if (expected == none) {
            // With no provider, uploadMagnet still returns a full failed result: its service field
            // holds DebridService::alldebrid and its failure is missingKey.
            QCOMPARE(upload,
                (DebridUploadResult{std::nullopt, false, QStringLiteral("No debrid service configured"),
                    DebridService::alldebrid, false, DebridFailure::missingKey}));
            // Uploads by address and by picked file return an empty optional when nothing is
            // configured, rather than a failed result like uploadMagnet.
            QCOMPARE(await(facade.uploadTorrent(m_files->baseUrl().toString()
                         + QStringLiteral("/api/files/media/r1x2y3/fixture_movie.torrent"))),
                std::optional<DebridUploadResult>());
            QCOMPARE(await(facade.uploadTorrentFile(
                         PickedFile{QStringLiteral("c.torrent"), 0, pickedFile(QStringLiteral("c.torrent"))})),
                std::optional<DebridUploadResult>());
            QVERIFY(!await(facade.getTorrentInfo(QStringLiteral("318000001"))).has_value());
        } else {
            // If the upload fails unexpectedly, the error text it carries is printed with the
            // failure.
            QVERIFY2(upload.success, qPrintable(upload.error.value_or(QString())));
            QCOMPARE(int(upload.service), expected);
        }
        // Any row whose service trims to offcloud in any case must never reach AllDebrid,
        // including the capitalised and padded rows that choose nothing.
        const bool offcloudNamed = service.trimmed().compare(QLatin1String("offcloud"), Qt::CaseInsensitive) == 0;
        if (offcloudNamed || expected == none)
            QCOMPARE(m_allDebrid->requests().size(), 0);
        // Offcloud may see requests only when it was the provider chosen.
        if (expected != int(DebridService::offcloud))
            QCOMPARE(m_offcloud->requests().size(), 0);
    }

    // Takes an Offcloud job through the facade from upload to a playable link. With runningChecks
    // set to 1, the first status check reports processing and the second reports ready.
    void facadeFollowsAnOffcloudJob()
    {
        signInWith(QStringLiteral("offcloud"), offcloudKey);
        OffcloudStandIn::JobScript script;
        script.runningChecks = 1;
        m_offcloud->scriptJobs(script);
        UnifiedDebridService facade;

        const auto upload = await(facade.uploadTorrentFile(
            PickedFile{QStringLiteral("d.torrent"), 0, pickedFile(QStringLiteral("d.torrent"))}));
        QVERIFY(upload && upload->success && upload->id);
        QCOMPARE(upload->service, DebridService::offcloud);
        // The provider is passed explicitly here, so the status check does not read the settings
        // again.
        QCOMPARE(await(facade.checkMagnetStatus(*upload->id, DebridService::offcloud)),
            std::optional<DebridStatusResult>(
                DebridStatusResult{DebridMagnetStatus::processing, std::nullopt, std::nullopt}));
        const auto done = await(facade.checkMagnetStatus(*upload->id, DebridService::offcloud));
        QCOMPARE(done,
            std::optional<DebridStatusResult>(DebridStatusResult{DebridMagnetStatus::ready,
                m_offcloud->downloadLink(*upload->id), QStringLiteral("Fixture.Movie.2010.1080p.BluRay.mkv")}));
        // For Offcloud, getTorrentInfo returns the file name but no list of links.
        QCOMPARE(await(facade.getTorrentInfo(*upload->id)),
            std::optional<UnifiedTorrentInfo>(UnifiedTorrentInfo{QStringLiteral("Fixture.Movie.2010.1080p.BluRay.mkv"), std::nullopt}));
        // Unlocking an Offcloud link hands it back unchanged, while AllDebrid below returns a
        // separate direct link.
        QCOMPARE(await(facade.unlockStreamingUrl(*done->link, DebridService::offcloud)), done->link);

        const auto byAddress
            = await(facade.uploadTorrent(QStringLiteral("http://127.0.0.1:8090/api/files/media/r1/e.torrent")));
        // A torrent given by address also goes to Offcloud, and AllDebrid still sees no request at
        // all.
        QVERIFY(byAddress && byAddress->success);
        QCOMPARE(byAddress->service, DebridService::offcloud);
        QCOMPARE(m_allDebrid->requests().size(), 0);
    }

    // Scripts a two-file season pack so that file selection can be checked; S02E02 is the larger
    // file, 800 against 700.
    void facadeFollowsAnAllDebridJob()
    {
        signInWith(QStringLiteral("alldebrid"), allDebridKey);
        AllDebridStandIn::JobScript script;
        script.runningChecks = 1;
        script.name = QStringLiteral("Season.Pack.S02");
        script.files = {{QStringLiteral("S02E01.mkv"), 700}, {QStringLiteral("S02E02.mkv"), 800}};
        m_allDebrid->scriptJobs(script);
        UnifiedDebridService facade;

        // This torrent is given as an address on the m_files server instead of as a picked file.
        const auto upload = await(facade.uploadTorrent(
            m_files->baseUrl().toString() + QStringLiteral("/api/files/media/r1x2y3/fixture_movie.torrent")));
        QVERIFY(upload && upload->success && upload->id);
        QCOMPARE(upload->service, DebridService::alldebrid);
        QCOMPARE(await(facade.checkMagnetStatus(*upload->id, DebridService::alldebrid)),
            std::optional<DebridStatusResult>(
                DebridStatusResult{DebridMagnetStatus::processing, std::nullopt, std::nullopt}));
        const auto done = await(facade.checkMagnetStatus(*upload->id, DebridService::alldebrid));
        QVERIFY(done && done->status == DebridMagnetStatus::ready && done->link);

        const auto info = await(facade.getTorrentInfo(*upload->id));
        // The AllDebrid info carries the scripted job name and one link per file, in the order the
        // files were scripted.
        QVERIFY(info && info->links);
        QCOMPARE(info->name, QStringLiteral("Season.Pack.S02"));
        QCOMPARE(info->links->size(), 2);
        // With no episode named, the largest video; with one, that episode's file.
        QCOMPARE(info->links->at(1).link, *done->link);
        // Without an episode, the ready link and file name come from S02E02, the file of size 800.
        QCOMPARE(done->fileName, std::optional<QString>(QStringLiteral("S02E02.mkv")));
        QCOMPARE(info->links->at(1).filename, QStringLiteral("S02E02.mkv"));
        // Passing EpisodeCode{2, 1, 0} makes the check return the first file's link, the one for
        // S02E01, in place of the largest file's.
        const auto first = await(facade.checkMagnetStatus(*upload->id, DebridService::alldebrid, EpisodeCode{2, 1, 0}));
        QVERIFY(first && first->link);
        QCOMPARE(*first->link, info->links->first().link);
        // Unlocking on AllDebrid turns a file link into the direct link the server issued for that
        // link.
        QCOMPARE(await(facade.unlockStreamingUrl(info->links->at(1).link, DebridService::alldebrid)),
            std::optional<QString>(m_allDebrid->directLinkFor(info->links->at(1).link)));

        // A state check without an entry stays none rather than becoming an error.
        m_allDebrid->setMagnetsAnswer(*upload->id, QJsonArray());
        QCOMPARE(await(facade.checkMagnetStatus(*upload->id, DebridService::alldebrid)),
            std::optional<DebridStatusResult>());
        QCOMPARE(m_offcloud->requests().size(), 0);
    }

    // Proves that the facade does not keep its choice between calls: the settings record is edited
    // between two uploads, and the second upload follows the edit. The record is created directly
    // through PocketBase, not through signInWith, so that its id is at hand for the update.
    void facadeSeesAChangeAtTheNextCall()
    {
        const auto user = m_backend->createUser(QStringLiteral("switch"));
        auto &pb = PocketBaseService::instance().pb();
        await(pb.collection(QStringLiteral("users")).authWithPassword(user.email, user.password));
        const QJsonObject fields{{QStringLiteral("owner"), user.id},
            {QStringLiteral("debrid_service"), QStringLiteral("alldebrid")},
            {QStringLiteral("debrid_api_key"), allDebridKey}};
        const auto record = await(pb.collection(QStringLiteral("settings")).create(fields));
        UnifiedDebridService facade;
        // The first upload goes to AllDebrid, as the record first says.
        QCOMPARE(await(facade.uploadMagnet(trickyMagnet)).service, DebridService::alldebrid);

        const QJsonObject change{{QStringLiteral("debrid_service"), QStringLiteral("offcloud")},
            {QStringLiteral("debrid_api_key"), offcloudKey}};
        await(pb.collection(QStringLiteral("settings")).update(record.id(), change));
        const auto upload = await(facade.uploadMagnet(trickyMagnet));
        QVERIFY(upload.success);
        QCOMPARE(upload.service, DebridService::offcloud);
        // Exactly one request reached each server: the first upload went to AllDebrid and the
        // second to Offcloud.
        QCOMPARE(m_allDebrid->requests().size(), 1);
        QCOMPARE(m_offcloud->requests().size(), 1);
    }

    // ---- Both clients and the facade --------------------------------------------------------

    void fileNamesStayInTheirHeader_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("name");
        // Each hostile name runs against both clients. The names try to close the quoted file
        // name, to add a header line with CRLF or with a bare LF, and to slip a quote past a
        // backslash.
        const QStringList services{QStringLiteral("alldebrid"), QStringLiteral("offcloud")};
        for (const auto &service : services) {
            const QByteArray row = service.toUtf8();
            QTest::newRow(row + ": quote and line breaks")
                << service << QStringLiteral("evil\"; name=\"x.torrent\"\r\nX-Injected: yes\r\n\r\nd4:junk.torrent");
            QTest::newRow(row + ": bare line feed") << service << QStringLiteral("a\nX-Injected: yes.torrent");
            QTest::newRow(row + ": backslash before a quote") << service << QStringLiteral("back\\\"slash.torrent");
        }
    }

    // Uploads a picked file with a hostile name and checks the multipart part that the server
    // parsed. There must be one part, with the client's field name, the exact original file name,
    // the torrent bytes and only two headers, none of them the injected one.
    void fileNamesStayInTheirHeader()
    {
        QFETCH(QString, service);
        QFETCH(QString, name);
        // The size given is torrentBytes().size(), because those bytes are what the part's data
        // must equal below.
        const PickedFile file{name, torrentBytes().size(), pickedFile(QStringLiteral("inject.torrent"))};
        QList<FormPart> parts;
        QString partName;
        if (service == QLatin1String("alldebrid")) {
            signInWith(QStringLiteral("alldebrid"), allDebridKey);
            AllDebridService client(settings());
            const auto result = await(client.uploadTorrentFile(file));
            QVERIFY2(result.success, qPrintable(result.error.value_or(QString())));
            parts = m_allDebrid->uploadedParts();
            // AllDebrid sends the file in a files[] field and Offcloud in a url field.
            partName = QStringLiteral("files[]");
        } else {
            signInWith(QStringLiteral("offcloud"), offcloudKey);
            OffcloudService client(settings());
            const auto result = await(client.uploadTorrentFile(file));
            QVERIFY2(result.success, qPrintable(result.error.value_or(QString())));
            parts = m_offcloud->uploadedParts();
            partName = QStringLiteral("url");
        }
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts.first().name, partName);
        QCOMPARE(parts.first().fileName, name);
        QCOMPARE(parts.first().data, torrentBytes());
        QCOMPARE(parts.first().headers.size(), 2); // Content-Type and Content-Disposition
        for (const auto &header : parts.first().headers)
            QVERIFY2(!header.startsWith("X-Injected"), header.constData());
    }

    void hangingServersFail_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("expected");
        // Expected outcomes are the text produced by describe: uploads report this timeout
        // message, while state checks give none.
        const QString timedOut = QStringLiteral("failure: The server did not answer in time");
        QTest::newRow("AllDebrid upload") << "alldebrid upload" << timedOut;
        QTest::newRow("AllDebrid torrent download") << "alldebrid address" << timedOut;
        // A state check that got no answer has no result: the monitor asks again at its next check.
        QTest::newRow("AllDebrid state") << "alldebrid status"
                                         << "none";
        QTest::newRow("Offcloud upload") << "offcloud upload" << timedOut;
        QTest::newRow("Offcloud state") << "offcloud status"
                                        << "none";
    }

    void hangingServersFail()
    {
        QFETCH(QString, operation);
        QFETCH(QString, expected);
        // Copies the fixture's timings and installs a changed set. The inactivity timeout drops to
        // 300 ms, so a hanging server fails long before the 10 s bound passed to awaitWithin.
        Timings timings = m_timings;
        timings.networkInactivityTimeout = std::chrono::milliseconds(300);
        Timings::setCurrent(timings);
        AppConfig config = m_config;
        // Both API bases point at m_holding, a server these tests expect to take connections
        // without answering.
        config.allDebridApiBase = m_holding->baseUrl();
        QUrl offcloud = m_holding->baseUrl();
        // The Offcloud base gets an /api path, matching the /api/cloud paths that the Offcloud
        // server sees elsewhere in these tests.
        offcloud.setPath(QStringLiteral("/api"));
        config.offcloudApiBase = offcloud;
        AppConfig::setCurrent(config);
        const bool toOffcloud = operation.startsWith(QLatin1String("offcloud"));
        signInWith(toOffcloud ? QStringLiteral("offcloud") : QStringLiteral("alldebrid"),
            toOffcloud ? offcloudKey : allDebridKey);

        // Connections are counted first, so the last check proves a request really reached the
        // server rather than failing before it was sent.
        const int before = m_holding->connections();
        AllDebridService allDebrid(settings());
        OffcloudService offcloudClient(settings());
        std::optional<QString> outcome;
        if (operation == QLatin1String("alldebrid upload"))
            outcome = awaitWithin(describe(allDebrid.uploadMagnet(trickyMagnet)), std::chrono::seconds(10));
        else if (operation == QLatin1String("alldebrid address"))
            outcome = awaitWithin(
                describe(allDebrid.uploadTorrent(m_holding->baseUrl().toString() + QStringLiteral("/a.torrent"))),
                std::chrono::seconds(10));
        else if (operation == QLatin1String("alldebrid status"))
            outcome = awaitWithin(
                describe(allDebrid.checkMagnetStatus(QStringLiteral("318000001"))), std::chrono::seconds(10));
        else if (operation == QLatin1String("offcloud upload"))
            outcome = awaitWithin(describe(offcloudClient.uploadMagnet(trickyMagnet)), std::chrono::seconds(10));
        else
            outcome = awaitWithin(
                describe(offcloudClient.checkMagnetStatus(QStringLiteral("5f00aa"))), std::chrono::seconds(10));
        // awaitWithin gives no value once its 10 s bound passes, which would mean the client's own
        // timeout never fired.
        QVERIFY2(outcome, "the call never finished");
        QCOMPARE(*outcome, expected);
        QVERIFY(m_holding->connections() > before);
    }

    void callsOutliveTheirClient_data()
    {
        // Each row names the object destroyed mid-call, the operation, and the path the call must
        // be waiting on when the object goes; an empty path destroys the object before any
        // request.
        QTest::addColumn<QString>("owner"); // the object that goes while its call runs
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("onTheWire"); // the path whose request is under way when it goes; "" at once
        QTest::addColumn<QString>("expected");

        QTest::newRow("AllDebrid upload, while reading the key") << "alldebrid"
                                                                 << "upload"
                                                                 << ""
                                                                 << "uploaded";
        QTest::newRow("AllDebrid upload, on the wire") << "alldebrid"
                                                       << "upload"
                                                       << "/v4/magnet/upload"
                                                       << "uploaded";
        QTest::newRow("AllDebrid state, on the wire") << "alldebrid"
                                                      << "status"
                                                      << "/v4.1/magnet/status"
                                                      << "ready";
        QTest::newRow("AllDebrid state, files on the wire") << "alldebrid"
                                                            << "status"
                                                            << "/v4/magnet/files"
                                                            << "ready";
        QTest::newRow("Offcloud upload, while reading the key") << "offcloud"
                                                                << "upload"
                                                                << ""
                                                                << "uploaded";
        QTest::newRow("Offcloud state, on the wire") << "offcloud"
                                                     << "status"
                                                     << "/api/cloud/status"
                                                     << "ready";
        QTest::newRow("facade upload, while choosing") << "facade"
                                                       << "upload"
                                                       << ""
                                                       << "uploaded";
        QTest::newRow("facade upload, on the wire") << "facade"
                                                    << "upload"
                                                    << "/v4/magnet/upload"
                                                    << "uploaded";
        QTest::newRow("facade state, on the wire") << "facade"
                                                   << "status"
                                                   << "/v4.1/magnet/status"
                                                   << "ready";
    }

    // Starts a call, destroys its owner while the call is pending, then awaits the task that is
    // left; the call must still finish with its normal result.
    void callsOutliveTheirClient()
    {
        QFETCH(QString, owner);
        QFETCH(QString, operation);
        QFETCH(QString, onTheWire);
        QFETCH(QString, expected);
        const bool toOffcloud = owner == QLatin1String("offcloud");
        signInWith(toOffcloud ? QStringLiteral("offcloud") : QStringLiteral("alldebrid"),
            toOffcloud ? offcloudKey : allDebridKey);
        // The cast lets either server be held through the shared StandInServer base, for the
        // requestsTo check below.
        StandInServer &standIn = toOffcloud ? static_cast<StandInServer &>(*m_offcloud) : *m_allDebrid;
        // The Slow failure with 500 holds back that path's answer, so the owner can be destroyed
        // while the request is still under way.
        if (!onTheWire.isEmpty()) {
            if (toOffcloud)
                m_offcloud->fail(onTheWire, OffcloudStandIn::Failure::Slow, 500);
            else
                m_allDebrid->fail(onTheWire, AllDebridStandIn::Failure::Slow, 500);
        }
        // A job is added up front so that a status check on id has something to report as ready.
        const QString id = toOffcloud ? m_offcloud->addJob(offcloudKey, OffcloudStandIn::JobScript())
                                      : m_allDebrid->addJob(allDebridKey, AllDebridStandIn::JobScript());

        // The task is kept apart from its owner, so resetting the owner below leaves the task
        // alive.
        std::optional<QCoro::Task<QString>> call;
        std::unique_ptr<AllDebridService> allDebrid;
        std::unique_ptr<OffcloudService> offcloudClient;
        std::unique_ptr<UnifiedDebridService> facade;
        const bool upload = operation == QLatin1String("upload");
        if (owner == QLatin1String("alldebrid")) {
            allDebrid = std::make_unique<AllDebridService>(settings());
            if (upload)
                call.emplace(describe(allDebrid->uploadMagnet(trickyMagnet)));
            else
                call.emplace(describe(allDebrid->checkMagnetStatus(id)));
        } else if (toOffcloud) {
            offcloudClient = std::make_unique<OffcloudService>(settings());
            if (upload)
                call.emplace(describe(offcloudClient->uploadMagnet(trickyMagnet)));
            else
                call.emplace(describe(offcloudClient->checkMagnetStatus(id)));
        } else {
            facade = std::make_unique<UnifiedDebridService>();
            if (upload)
                call.emplace(describe(facade->uploadMagnet(trickyMagnet)));
            else
                call.emplace(describe(facade->checkMagnetStatus(id, DebridService::alldebrid)));
        }
        // QTRY_VERIFY runs the event loop until the server records a request to that path, so the
        // reset below happens mid-request.
        if (!onTheWire.isEmpty())
            QTRY_VERIFY(!standIn.requestsTo(onTheWire).isEmpty());
        // Only one of the three pointers was filled; resetting the two null ones does nothing.
        allDebrid.reset();
        offcloudClient.reset();
        facade.reset();

        // The task is moved into awaitWithin, which runs it to the end or gives up after 10 s.
        const auto outcome = awaitWithin(std::move(*call), std::chrono::seconds(10));
        QVERIFY2(outcome, "the call never finished");
        QCOMPARE(*outcome, expected);
    }

    // Runs last: everything above was logged while the keys travelled.
    void noLogLineHoldsAKey()
    {
        // Hands the upload and cloud paths to the fixture's key check over everything logged by
        // the earlier slots.
        expectNoKeyLogged({QStringLiteral("/v4/magnet/upload"), QStringLiteral("/api/cloud")});
    }

    // Runs last as well: the answers that held download or file links were logged without them.
    void noLogLineHoldsALink() { expectNoLinkLogged(); }
};

// Builds the test's main from this class through the fixture's macro, followed by the moc output
// this Q_OBJECT class needs.
ZERLITH_TEST_GUILESS_MAIN(DebridFacadeTest)
#include "debrid_facade_test.moc"
