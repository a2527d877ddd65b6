#include "alldebrid_stand_in.h"
#include "offcloud_stand_in.h"
#include "pocketbase_fixture.h"
#include "test_support.h"

#include "app/app_config.h"
#include "app/timings.h"
#include "models/media.h"
#include "screens/media_detail_screen_state.h"
#include "services/debrid_links.h"
#include "services/media_processing_service.h"
#include "services/pocketbase/pb_filter.h"
#include "services/pocketbase/pocketbase_service.h"
#include "services/torrent_deduplication_service.h"
#include "services/torrent_hash_service.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <QtTest>

using TestSupport::await;
using namespace std::chrono_literals;

namespace {

const QString allDebridKey = QStringLiteral("ad-key-7d1f0c9b5a22");
const QString offcloudKey = QStringLiteral("oc-key-3b85e0a4d917");

// A canonical single-file torrent and its standard info hash.
const QString torrentHash = QStringLiteral("256e2178cfacf9d92232a820a59b63482964efa5");

QByteArray torrentBytes()
{
    return TestSupport::testTorrent(QStringLiteral("single_file.torrent"));
}

// An info hash that no other test used, in its 40 hex digits.
QString freshHash()
{
    return QString::fromLatin1(
        QCryptographicHash::hash(QUuid::createUuid().toByteArray(), QCryptographicHash::Sha1).toHex());
}

QString magnetFor(const QString &hash)
{
    return QStringLiteral("magnet:?xt=urn:btih:") + hash.toUpper() + QStringLiteral("&dn=Fixture+Movie+2010");
}

// Every request a stand-in received on a path ending so (the magnet status has several versions).
int requestsEndingWith(const StandInServer &server, const QString &tail, const QString &key = {})
{
    int count = 0;
    for (const auto &request : server.requests()) {
        if (!request.path.endsWith(tail))
            continue;
        if (key.isEmpty() || request.toText().contains(key))
            ++count;
    }
    return count;
}

// The other user's program in the two-user test: signs in, processes its record and waits for
// the link. Runs in a process of its own, as on another machine.
int runFirstUser(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    AppConfig config = AppConfig::defaults();
    config.backendUrl = QUrl(args.value(2));
    config.allDebridApiBase = QUrl(args.value(3));
    config.allDebridWebBase = QUrl(args.value(4));
    config.tmdbApiBase = QUrl(QStringLiteral("http://127.0.0.1:9/3"));
    AppConfig::setCurrent(config);
    Timings timings;
    timings.debridStatusInterval = std::chrono::milliseconds(args.value(8).toInt());
    Timings::setCurrent(timings);

    auto &pb = PocketBaseService::instance().pb();
    await(pb.collection(QStringLiteral("users")).authWithPassword(args.value(5), args.value(6)));
    const Media media = Media::fromJson(await(pb.collection(QStringLiteral("media")).getOne(args.value(7))).data());

    bool ready = false;
    MediaProcessingService service;
    const bool started = await(service.processMedia(media, [&ready, &app](const QString &) {
        ready = true;
        app.quit();
    }));
    if (!started)
        return 2;
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    app.exec();
    return ready ? 0 : 3;
}

} // namespace

class MediaProcessingTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PocketBaseFixture> m_backend;
    QTemporaryDir m_dir;
    std::unique_ptr<AllDebridStandIn> m_allDebrid;
    std::unique_ptr<OffcloudStandIn> m_offcloud;
    AppConfig m_config;
    Timings m_timings;
    PocketBaseFixture::TestUser m_user;
    QString m_settingsId; // of the signed-in user's settings record

    PocketBaseClient &pb() { return PocketBaseService::instance().pb(); }
    PocketBaseClient &admin() { return m_backend->admin(); }

    // A fresh user, signed in in the program, with `service` and `key` in a settings record
    // (none when `service` is empty).
    PocketBaseFixture::TestUser signInWith(const QString &service, const QString &key)
    {
        const auto user = m_backend->createUser(QStringLiteral("processing"));
        PocketBaseFixture::signInTheProgram(user);
        m_settingsId.clear();
        if (!service.isEmpty())
            PocketBaseFixture::writeDebridSettings(pb(), user.id, service, key, m_settingsId);
        m_user = user;
        return user;
    }

    // A movie record of the signed-in user, with a stored torrent and/or a magnet link; an
    // episode row of Harbor Lights when `episode` ("S01E02") is given.
    Media addRecord(bool withFile, const QString &magnet, const QByteArray &stored = torrentBytes(),
        const QString &episode = QString())
    {
        QJsonObject fields{{QStringLiteral("title"), QStringLiteral("Fixture Movie")},
            {QStringLiteral("type"), QStringLiteral("movie")}, {QStringLiteral("status"), QStringLiteral("processing")},
            {QStringLiteral("owner"), m_user.id}};
        if (!episode.isEmpty()) {
            fields.insert(QStringLiteral("title"), QStringLiteral("Harbor Lights - ") + episode);
            fields.insert(QStringLiteral("type"), QStringLiteral("serie"));
            fields.insert(QStringLiteral("imdb_id"), QStringLiteral("tt7310001-") + episode);
        }
        if (!magnet.isEmpty())
            fields.insert(QStringLiteral("magnet_link"), magnet);
        QList<FilePart> files;
        if (withFile)
            files.append(FilePart{QStringLiteral("torrent_file"), QStringLiteral("fixture_movie.torrent"), stored,
                QStringLiteral("application/x-bittorrent")});
        const auto record = await(pb().collection(QStringLiteral("media")).create(fields, files));
        return Media::fromJson(record.data());
    }

    QJsonObject record(const QString &id)
    {
        return await(admin().collection(QStringLiteral("media")).getOne(id)).data();
    }

    QList<RecordModel> rows(const QString &hash)
    {
        ListOptions options;
        options.filter = pbFilter(QStringLiteral("info_hash = {:hash}"), {{QStringLiteral("hash"), hash}});
        options.sort = QStringLiteral("created");
        return await(admin().collection(QStringLiteral("torrent_hashes")).getFullList(500, options));
    }

    QJsonObject onlyRow(const QString &hash)
    {
        const auto found = rows(hash);
        if (found.size() != 1) {
            qWarning("%lld shared rows for %s", qlonglong(found.size()), qPrintable(hash));
            return {};
        }
        return found.first().data();
    }

    QMap<QString, QJsonObject> everyRow()
    {
        QMap<QString, QJsonObject> all;
        for (const auto &row : await(admin().collection(QStringLiteral("torrent_hashes")).getFullList()))
            all.insert(row.id(), row.data());
        return all;
    }

    // A shared row as another user's program left it (or this user's, when `uploader` is given),
    // with the .torrent of its maker when `torrent` is given.
    QString addRow(const QString &hash, const QString &status, const QString &link, double count = 1,
        const QString &fileName = QString(), const QString &uploader = QStringLiteral("someoneelse1234"),
        const QByteArray &torrent = QByteArray())
    {
        const QJsonObject fields{{QStringLiteral("info_hash"), hash}, {QStringLiteral("shared_status"), status},
            {QStringLiteral("shared_debrid_service_id"), link}, {QStringLiteral("first_uploader"), uploader},
            {QStringLiteral("usage_count"), count}, {QStringLiteral("shared_file_name"), fileName}};
        QList<FilePart> files;
        if (!torrent.isEmpty())
            files.append(FilePart{QStringLiteral("original_torrent_file"), QStringLiteral("shared.torrent"), torrent,
                QStringLiteral("application/x-bittorrent")});
        return await(admin().collection(QStringLiteral("torrent_hashes")).create(fields, files)).id();
    }

    // A torrent of one folder, of a name of its own, holding files of these names.
    static QByteArray torrentHolding(const QStringList &names)
    {
        const auto text = [](const QString &value) {
            const QByteArray bytes = value.toUtf8();
            return QByteArray::number(bytes.size()) + ':' + bytes;
        };
        QByteArray files;
        for (const auto &name : names)
            files += "d6:lengthi1000e4:pathl" + text(name) + "ee";
        return "d4:infod5:filesl" + files + "e4:name" + text(TestSupport::uniqueName(QStringLiteral("Release")))
            + "12:piece lengthi16384e6:pieces20:" + QByteArray(20, 'p') + "ee";
    }

    // A season pack with a text file first, a featurette and two episodes.
    static AllDebridStandIn::JobScript harborLightsPack()
    {
        AllDebridStandIn::JobScript script;
        script.runningChecks = 1;
        script.name = QStringLiteral("Harbor.Lights.S01.1080p.WEB");
        script.files = {{QStringLiteral("Harbor.Lights.S01.1080p.WEB.nfo"), 4000},
            {QStringLiteral("Harbor.Lights.S01.Bonus.Featurette.1080p.mkv"), 900000000},
            {QStringLiteral("Harbor.Lights.S01E01.1080p.WEB.mkv"), 1500000000},
            {QStringLiteral("Harbor.Lights.S01E02.1080p.WEB.mkv"), 1400000000},
            {QStringLiteral("Harbor.Lights.S01E02.1080p.WEB.srt"), 60000}};
        return script;
    }

    // The name of the file an AllDebrid link of the stand-in leads to.
    QString fileBehind(const QString &link) { return m_allDebrid->directLinkFor(link).section(QLatin1Char('/'), -1); }

    void setRow(const QString &id, const QJsonObject &fields)
    {
        await(admin().collection(QStringLiteral("torrent_hashes")).update(id, fields));
    }

    struct Run {
        bool result = false;
        // Shared with the callback, which may outlive a failed test.
        std::shared_ptr<QStringList> reported = std::make_shared<QStringList>();
        // Each failure as "cause" or "cause, later" (the job had started), with what came before
        // it in `reported` at that moment: "reported" when the record's report came first.
        std::shared_ptr<QStringList> failures = std::make_shared<QStringList>();
    };

    // processMedia through a service that goes as soon as the call returns; the reports of the
    // callbacks are collected in `run`.
    void process(const Media &media, Run &run)
    {
        auto reported = run.reported;
        auto failures = run.failures;
        MediaProcessingService service;
        run.result = await(service.processMedia(
            media, [reported](const QString &id) { reported->append(id); },
            [reported, failures](const MediaProcessingService::Failure &failure) {
                failures->append(failureName(failure.cause)
                    + (failure.jobStarted ? QStringLiteral(", later") : QString())
                    + (reported->contains(failure.mediaId) ? QStringLiteral(", reported") : QString()));
            }));
    }

    // Waits until the record's status is `status`, checking the way there with `watch`.
    bool waitForStatus(
        const QString &id, const QString &status, int timeoutMs = 20000, const std::function<void()> &watch = {})
    {
        return QTest::qWaitFor(
            [&] {
                if (watch)
                    watch();
                return record(id).value(QStringLiteral("status")).toString() == status;
            },
            timeoutMs);
    }

    bool waitForRowStatus(const QString &hash, const QString &status, int timeoutMs = 20000)
    {
        return QTest::qWaitFor(
            [&] { return onlyRow(hash).value(QStringLiteral("shared_status")).toString() == status; }, timeoutMs);
    }

    // The monitor reports after its last write: the report may come a moment after the record.
    static bool waitForReport(const std::shared_ptr<QStringList> &reported, const QString &id)
    {
        return QTest::qWaitFor([&] { return !reported->isEmpty(); }, 10000) && *reported == QStringList{id};
    }

    // Lets several check intervals pass.
    void letChecksPass(int checks = 5)
    {
        QTest::qWait(int(Timings::current().debridStatusInterval.count()) * checks + 100);
    }

    void useInterval(std::chrono::milliseconds interval)
    {
        Timings timings = m_timings;
        timings.debridStatusInterval = interval;
        Timings::setCurrent(timings);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_allDebrid = std::make_unique<AllDebridStandIn>();
        m_offcloud = std::make_unique<OffcloudStandIn>();
        QVERIFY(m_allDebrid->isListening() && m_offcloud->isListening());
        m_backend = std::make_unique<PocketBaseFixture>();
        QVERIFY2(
            m_backend->startForTheProgram(m_dir.filePath(QStringLiteral("prefs.ini"))), qPrintable(m_backend->error()));
        m_config = AppConfig::current();
        m_allDebrid->pointAt(m_config);
        m_offcloud->pointAt(m_config);
        AppConfig::setCurrent(m_config);
        m_timings.debridStatusInterval = 40ms;
        Timings::setCurrent(m_timings);
    }

    void init()
    {
        Timings::setCurrent(m_timings);
        m_allDebrid->reset();
        m_offcloud->reset();
        m_allDebrid->addKey(allDebridKey);
        m_offcloud->addKey(offcloudKey);
    }

    void noProviderOrNoTorrentIsAnError_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("withTorrent");
        QTest::addColumn<QString>("failure");
        QTest::newRow("no settings record") << QString() << QString() << true << "missingKey, reported";
        QTest::newRow("AllDebrid without a key") << "alldebrid" << QString() << true << "missingKey, reported";
        QTest::newRow("neither file nor magnet") << "alldebrid" << allDebridKey << false << "badLink, reported";
    }

    void noProviderOrNoTorrentIsAnError()
    {
        QFETCH(QString, service);
        QFETCH(QString, key);
        QFETCH(bool, withTorrent);
        QFETCH(QString, failure);
        signInWith(service, key);
        const QString hash = freshHash();
        const Media media = addRecord(withTorrent, withTorrent ? magnetFor(hash) : QString());
        Run run;
        process(media, run);
        QVERIFY(!run.result);
        QCOMPARE(record(media.id()).value("status").toString(), QStringLiteral("error"));
        QVERIFY(record(media.id()).value("torrent_info_hash").toString().isEmpty());
        QVERIFY(m_allDebrid->requests().isEmpty());
        QVERIFY(rows(hash).isEmpty());
        // The library hears of the record's "error" as it is written, then the cause.
        QCOMPARE(*run.reported, QStringList{media.id()});
        QCOMPARE(*run.failures, QStringList{failure});
    }

    void magnetUploadEndsReady_data()
    {
        QTest::addColumn<QString>("service");
        QTest::newRow("AllDebrid") << "alldebrid";
        QTest::newRow("Offcloud") << "offcloud";
    }

    void magnetUploadEndsReady()
    {
        QFETCH(QString, service);
        const bool offcloud = service == QLatin1String("offcloud");
        signInWith(service, offcloud ? offcloudKey : allDebridKey);
        m_allDebrid->scriptJobs(AllDebridStandIn::JobScript{3});
        m_offcloud->scriptJobs(OffcloudStandIn::JobScript{3});
        const QString hash = freshHash();
        const Media media = addRecord(false, magnetFor(hash));

        // The service goes while its call still waits: the call and its monitor go on.
        auto reported = std::make_shared<QStringList>();
        auto doomed = std::make_unique<MediaProcessingService>();
        auto task = doomed->processMedia(media, [reported](const QString &id) { reported->append(id); });
        doomed.reset();
        QVERIFY(await(std::move(task)));

        // Submitted: the job id is in the record and in a new shared row, the hash in the record.
        const QJsonObject submitted = record(media.id());
        const QString jobId = submitted.value("debrid_service_id").toString();
        QVERIFY(!jobId.isEmpty());
        QCOMPARE(submitted.value("status").toString(), QStringLiteral("processing"));
        QCOMPARE(submitted.value("torrent_info_hash").toString(), hash);
        QJsonObject row = onlyRow(hash);
        QCOMPARE(row.value("shared_status").toString(), QStringLiteral("processing"));
        QCOMPARE(row.value("shared_debrid_service_id").toString(), jobId);
        QCOMPARE(row.value("first_uploader").toString(), m_user.id);
        QCOMPARE(row.value("usage_count").toInt(), 1);
        QCOMPARE(row.value("original_torrent_file").toString(), QString());

        QVERIFY(waitForStatus(media.id(), QStringLiteral("ready")));
        const QString link = record(media.id()).value("debrid_service_id").toString();
        QVERIFY(DebridLinks::isDebridLink(link));
        QVERIFY(link != jobId);
        QVERIFY(waitForRowStatus(hash, QStringLiteral("ready")));
        row = onlyRow(hash);
        QCOMPARE(row.value("shared_debrid_service_id").toString(), link);
        QCOMPARE(row.value("usage_count").toInt(), 1);
        QVERIFY(waitForReport(reported, media.id()));
        if (offcloud)
            QCOMPARE(link, m_offcloud->downloadLink(jobId));
    }

    void readsTheSettingsOncePerOperation_data()
    {
        QTest::addColumn<QString>("service");
        QTest::newRow("AllDebrid") << "alldebrid";
        QTest::newRow("Offcloud") << "offcloud";
    }

    // The run reads the settings record once (for the choice of the service and the upload), and
    // each check of its monitor once more.
    void readsTheSettingsOncePerOperation()
    {
        QFETCH(QString, service);
        const bool offcloud = service == QLatin1String("offcloud");
        signInWith(service, offcloud ? offcloudKey : allDebridKey);
        m_allDebrid->scriptJobs(AllDebridStandIn::JobScript{2});
        m_offcloud->scriptJobs(OffcloudStandIn::JobScript{2});
        const Media media = addRecord(false, magnetFor(freshHash()));

        ProgramRequestCount settingsReads(QStringLiteral("settings"));
        Run run;
        process(media, run);
        QVERIFY(run.result);
        QCOMPARE(settingsReads.value(), 1);

        QVERIFY(waitForStatus(media.id(), QStringLiteral("ready")));
        QVERIFY(waitForReport(run.reported, media.id()));
        const StandInServer &debrid = offcloud ? static_cast<const StandInServer &>(*m_offcloud) : *m_allDebrid;
        const int checks
            = requestsEndingWith(debrid, offcloud ? QStringLiteral("/cloud/status") : QStringLiteral("/magnet/status"));
        QVERIFY(checks >= 3);
        QCOMPARE(settingsReads.value(), 1 + checks);
    }

    // A key saved while a monitor still follows its job is the one the next run sends, and the
    // one the monitor's next check sends: no reading outlives its operation.
    void aKeySavedMeanwhileIsUsedByTheNextOperation()
    {
        const QString newKey = QStringLiteral("ad-key-5c2e9f71b0d4");
        m_allDebrid->addKey(newKey);
        const auto user = signInWith(QStringLiteral("alldebrid"), allDebridKey);
        m_allDebrid->scriptJobs(AllDebridStandIn::JobScript{1000});
        const Media first = addRecord(false, magnetFor(freshHash()));
        Run firstRun;
        process(first, firstRun);
        QVERIFY(firstRun.result);
        const QString firstJob = record(first.id()).value(QStringLiteral("debrid_service_id")).toString();
        const auto checksOfFirst = [&](const QString &key) {
            int count = 0;
            for (const auto &request : m_allDebrid->requests())
                count += request.path.endsWith(QLatin1String("/magnet/status")) && request.toText().contains(key)
                    && request.toText().contains(firstJob);
            return count;
        };
        QTRY_VERIFY(checksOfFirst(allDebridKey) > 0);

        // The user saves another key, as the settings screen writes it.
        PocketBaseFixture::writeDebridSettings(pb(), user.id, QStringLiteral("alldebrid"), newKey, m_settingsId);
        const Media second = addRecord(false, magnetFor(freshHash()));
        Run secondRun;
        process(second, secondRun);
        QVERIFY(secondRun.result);
        QCOMPARE(requestsEndingWith(*m_allDebrid, QStringLiteral("/magnet/upload"), newKey), 1);
        QCOMPARE(requestsEndingWith(*m_allDebrid, QStringLiteral("/magnet/upload"), allDebridKey), 1);
        QTRY_VERIFY(checksOfFirst(newKey) > 0);

        // Both monitors end at their next check once the keys are refused, so that none of them
        // checks during the next test.
        m_allDebrid->reset();
        QTRY_VERIFY_WITH_TIMEOUT(
            !MediaProcessingService::isUnderWay(first.id()) && !MediaProcessingService::isUnderWay(second.id()), 30000);
    }

    void jobReadyAtUploadIsCheckedAtOnce_data()
    {
        QTest::addColumn<bool>("withFile");
        QTest::newRow("magnet link") << false;
        QTest::newRow("stored torrent") << true;
    }

    // AllDebrid answers an upload of a torrent it has already with "ready": true. Its status is
    // asked right away, not after a wait that here outlasts the test.
    void jobReadyAtUploadIsCheckedAtOnce()
    {
        QFETCH(bool, withFile);
        signInWith(QStringLiteral("alldebrid"), allDebridKey);
        useInterval(10min);
        m_allDebrid->scriptJobs(AllDebridStandIn::JobScript{0});
        const QString hash = withFile ? torrentHash : freshHash();
        // The torrent may have shared rows from other tests: start from none.
        for (const auto &old : rows(hash))
            await(admin().collection(QStringLiteral("torrent_hashes")).remove(old.id()));
        const Media media = addRecord(withFile, withFile ? QString() : magnetFor(hash));

        Run run;
        process(media, run);
        QVERIFY(run.result);
        QVERIFY(waitForStatus(media.id(), QStringLiteral("ready")));
        QVERIFY(waitForReport(run.reported, media.id()));
        QVERIFY(DebridLinks::isDebridLink(record(media.id()).value("debrid_service_id").toString()));
        QCOMPARE(requestsEndingWith(*m_allDebrid, QStringLiteral("/magnet/status")), 1);
        QCOMPARE(requestsEndingWith(*m_allDebrid, QStringLiteral("/magnet/files")), 1);
    }

    void storedFileGoesBeforeTheMagnet_data()
    {
        QTest::addColumn<QString>("service");
        QTest::newRow("AllDebrid uploads the bytes") << "alldebrid";
        QTest::newRow("Offcloud fetches the address") << "offcloud";
    }

    void storedFileGoesBeforeTheMagnet()
    {
        QFETCH(QString, service);
        const bool offcloud = service == QLatin1String("offcloud");
        signInWith(service, offcloud ? offcloudKey : allDebridKey);
        m_allDebrid->scriptJobs(AllDebridStandIn::JobScript{1});
        m_offcloud->scriptJobs(OffcloudStandIn::JobScript{1});
        // The magnet names another torrent: it must not be used.
        const QString otherHash = freshHash();
        const Media media = addRecord(true, magnetFor(otherHash));
        // The torrent may have shared rows from other tests: start from none.
        for (const auto &old : rows(torrentHash))
            await(admin().collection(QStringLiteral("torrent_hashes")).remove(old.id()));

        Run run;
        process(media, run);
        QVERIFY(run.result);
        const QJsonObject submitted = record(media.id());
        QCOMPARE(submitted.value("torrent_info_hash").toString(), torrentHash);
        const QString jobId = submitted.value("debrid_service_id").toString();
        QVERIFY(!jobId.isEmpty());
        QJsonObject row = onlyRow(torrentHash);
        QCOMPARE(row.value("shared_status").toString(), QStringLiteral("processing"));
        QCOMPARE(row.value("shared_debrid_service_id").toString(), jobId);
        QCOMPARE(row.value("first_uploader").toString(), m_user.id);
        QCOMPARE(row.value("usage_count").toInt(), 1);
        QVERIFY(rows(otherHash).isEmpty());

        // The row keeps the first uploader's .torrent, byte for byte.
        const QString stored = row.value("original_torrent_file").toString();
        QVERIFY(stored.endsWith(QLatin1String(".torrent")));
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(network.get(
            QNetworkRequest(admin().fileUrl(QStringLiteral("torrent_hashes"), row.value("id").toString(), stored))));
        QVERIFY(QTest::qWaitFor([&] { return reply->isFinished(); }, 10000));
        QCOMPARE(reply->readAll(), torrentBytes());

        if (offcloud) {
            QCOMPARE(requestsEndingWith(*m_offcloud, QStringLiteral("/api/cloud")), 1);
            QVERIFY(m_offcloud->uploadedParts().isEmpty());
        } else {
            QCOMPARE(requestsEndingWith(*m_allDebrid, QStringLiteral("/magnet/upload/file")), 1);
            QCOMPARE(requestsEndingWith(*m_allDebrid, QStringLiteral("/magnet/upload")), 0);
            QCOMPARE(m_allDebrid->uploadedParts().value(0).data, torrentBytes());
        }

        QVERIFY(waitForStatus(media.id(), QStringLiteral("ready")));
        QVERIFY(waitForRowStatus(torrentHash, QStringLiteral("ready")));
        QCOMPARE(onlyRow(torrentHash).value("shared_debrid_service_id").toString(),
            record(media.id()).value("debrid_service_id").toString());
        QVERIFY(waitForReport(run.reported, media.id()));

        // A second record of the same torrent counts one more use and reuses the link.
        const Media second = addRecord(true, QString());
        Run again;
        process(second, again);
        QVERIFY(again.result);
        row = onlyRow(torrentHash);
        QCOMPARE(row.value("usage_count").toInt(), 2);
        QCOMPARE(row.value("first_uploader").toString(), m_user.id);
        QCOMPARE(record(second.id()).value("status").toString(), QStringLiteral("ready"));
        QCOMPARE(record(second.id()).value("debrid_service_id").toString(),
            row.value("shared_debrid_service_id").toString());
        QCOMPARE(*again.reported, QStringList{second.id()});
    }

    void storedFileThatIsNoTorrentIsAnError_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("text") << QByteArray("not a torrent at all\n");
        QTest::newRow("truncated torrent") << torrentBytes().left(120);
    }

    void storedFileThatIsNoTorrentIsAnError()
    {
        QFETCH(QByteArray, stored);
        signInWith(QStringLiteral("alldebrid"), allDebridKey);
        const auto before = everyRow();
        const Media media = addRecord(true, magnetFor(freshHash()), stored);
        Run run;
        process(media, run);
        QVERIFY(!run.result);
        QCOMPARE(record(media.id()).value("status").toString(), QStringLiteral("error"));
        QCOMPARE(record(media.id()).value("torrent_info_hash").toString(), QString());
        QCOMPARE(everyRow(), before);
        QVERIFY(m_allDebrid->requests().isEmpty());
    }

    void statusOfAHashWithoutRowChangesNothing()
    {
        signInWith(QStringLiteral("alldebrid"), allDebridKey);
        const auto before = everyRow();
        TorrentDeduplicationService deduplication(PocketBaseService::instance());
        await(deduplication.updateSharedTorrentStatus(
            freshHash(), QStringLiteral("ready"), m_allDebrid->webBase().toString()));
        QCOMPARE(everyRow(), before);
    }

    // A ready link of another user's row goes into the record only when it leads to the file the
    // record streams: the torrent, read from a stored .torrent whose hash is the torrent's, has it
    // as the file the record streams, the row names it, and the unlock with the user's own key
    // names it too. The unlock is only asked for a row that fits.
    void sharedReadyLinkIsReusedForItsFile_data()
    {
        QTest::addColumn<QString>("fileName"); // what the row says its link leads to
        QTest::addColumn<QString>("episode"); // "": a movie record
        QTest::addColumn<QString>("stored"); // where the torrent is stored: "row", "record", "none", "other"
        QTest::addColumn<bool>("reused");
        const QString movie = QStringLiteral("Fixture.Movie.2010.1080p.BluRay.mkv");
        const QString e02 = QStringLiteral("Harbor.Lights.S01E02.1080p.WEB.mkv");
        QTest::newRow("movie file, movie record") << movie << "" << "row" << true;
        QTest::newRow("same episode") << e02 << "S01E02" << "row" << true;
        QTest::newRow("same episode, the record's own torrent") << e02 << "S01E02" << "record" << true;
        QTest::newRow("another episode of the pack") << "Harbor.Lights.S01E01.1080p.WEB.mkv"
                                                     << "S01E02" << "row" << false;
        QTest::newRow("an episode for a movie") << "Harbor.Lights.S01E01.1080p.WEB.mkv"
                                                << "" << "row" << false;
        QTest::newRow("a text file") << "Harbor.Lights.S01.1080p.WEB.nfo"
                                     << "" << "row" << false;
        QTest::newRow("no file named") << ""
                                       << "" << "row" << false;
        QTest::newRow("a name the torrent does not hold") << "Harbor.Lights.S01E02.mkv"
                                                          << "S01E02" << "row" << false;
        QTest::newRow("no torrent to read the name in") << movie << "" << "none" << false;
        QTest::newRow("the row's torrent is another one") << movie << "" << "other" << false;
    }

    void sharedReadyLinkIsReusedForItsFile()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, episode);
        QFETCH(QString, stored);
        QFETCH(bool, reused);
        signInWith(QStringLiteral("alldebrid"), allDebridKey);
        AllDebridStandIn::JobScript script;
        if (!episode.isEmpty())
            script = harborLightsPack();
        m_allDebrid->scriptJobs(script);
        QStringList names;
        for (const auto &file : std::as_const(script.files))
            names.append(file.filename);
        const QByteArray torrent = torrentHolding(names);
        const QString hash = *TorrentHashService::calculateInfoHashFromBytes(torrent);
        const QByteArray rowTorrent = stored == QLatin1String("other") ? torrentHolding(names)
            : stored == QLatin1String("row")                           ? torrent
                                                                       : QByteArray();
        // A link this user's account unlocks, to the file the row names.
        const QString link = m_allDebrid->addFileLink(allDebridKey, fileName);
        const QString rowId = addRow(hash, QStringLiteral("ready"), link, 4, fileName,
            QStringLiteral("someoneelse1234"), rowTorrent);
        const bool onRecord = stored == QLatin1String("record");
        const Media media = addRecord(onRecord, onRecord ? QString() : magnetFor(hash), torrent, episode);
        const auto before = everyRow();

        Run run;
        process(media, run);
        QVERIFY(run.result);
        if (reused) {
            const QJsonObject done = record(media.id());
            QCOMPARE(done.value("status").toString(), QStringLiteral("ready"));
            QCOMPARE(done.value("debrid_service_id").toString(), link);
            QCOMPARE(*run.reported, QStringList{media.id()});
            QCOMPARE(m_allDebrid->requests().size(), 1);
            QCOMPARE(requestsEndingWith(*m_allDebrid, QStringLiteral("/link/unlock"), allDebridKey), 1);
            QCOMPARE(m_allDebrid->unlockedFiles(), QStringList{fileName});
            // Reusing writes nothing to the row but the use its stored torrent counts.
            QJsonObject expected = before.value(rowId);
            if (onRecord)
                expected.insert(QStringLiteral("usage_count"), 5);
            QJsonObject now = onlyRow(hash);
            if (onRecord)
                expected.insert(QStringLiteral("updated"), now.value("updated"));
            QCOMPARE(now, expected);
            return;
        }
        // The user's own job picks the record's file; the other user's row only counts the use.
        QCOMPARE(requestsEndingWith(*m_allDebrid, QStringLiteral("/link/unlock")), 0);
        QCOMPARE(requestsEndingWith(*m_allDebrid, QStringLiteral("/magnet/upload")), 1);
        QVERIFY(waitForStatus(media.id(), QStringLiteral("ready")));
        const QString own = record(media.id()).value("debrid_service_id").toString();
        QVERIFY(own != link);
        if (!episode.isEmpty())
            QCOMPARE(fileBehind(own), QStringLiteral("Harbor.Lights.S01E02.1080p.WEB.mkv"));
        const QJsonObject row = onlyRow(hash);
        QCOMPARE(row.value("id").toString(), rowId);
        QCOMPARE(row.value("shared_debrid_service_id").toString(), link);
        QCOMPARE(row.value("shared_file_name").toString(), fileName);
        QCOMPARE(row.value("usage_count").toInt(), 5);
    }

    // Another user may make the shared row of a torrent first, as the program makes it, and then
    // set it ready with a link of their choice. For this user it is a hint: only a link that this
    // user's own debrid account confirms (an AllDebrid unlock with this user's key that names the
    // file the record streams) goes into the record; otherwise this user's own job runs and its
    // own link is stored. Offcloud names no file for a link, so another user's Offcloud link is
    // never taken. The user's own row is reused as before, with no request.
    void anotherUsersReadyRowIsOnlyAHint_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<bool>("withFile"); // the torrent road, else the magnet road
        QTest::addColumn<QString>("link"); // what the row's link is, see below
        QTest::addColumn<bool>("reused");
        QTest::addColumn<int>("unlocks");
        const QString ad = QStringLiteral("alldebrid");
        const QString oc = QStringLiteral("offcloud");
        for (const bool withFile : {true, false}) {
            const char *road = withFile ? "torrent road" : "magnet road";
            const auto row = [road](const char *name) -> QTestData & { return QTest::addRow("%s, %s", name, road); };
            row("AllDebrid, the maker's own file link") << ad << withFile << "maker's" << false << 1;
            row("AllDebrid, a link to the featurette") << ad << withFile << "featurette" << false << 1;
            row("AllDebrid, the row names the featurette") << ad << withFile << "featurette named" << false << 0;
            row("Offcloud, the maker's download link") << oc << withFile << "maker's" << false << 0;
            row("AllDebrid, confirmed") << ad << withFile << "confirmed" << true << 1;
            row("AllDebrid, the user's own row") << ad << withFile << "own row" << true << 0;
            row("Offcloud, the user's own row") << oc << withFile << "own row" << true << 0;
        }
    }

    void anotherUsersReadyRowIsOnlyAHint()
    {
        QFETCH(QString, service);
        QFETCH(bool, withFile);
        QFETCH(QString, link);
        QFETCH(bool, reused);
        QFETCH(int, unlocks);
        const bool offcloud = service == QLatin1String("offcloud");
        const QString film = QStringLiteral("Fixture.Movie.2010.1080p.BluRay.mkv");
        const QString featurette = QStringLiteral("Fixture.Movie.2010.Featurette.1080p.mkv");
        const QString makerKey = offcloud ? QStringLiteral("oc-key-of-the-row-maker-7a8b")
                                          : QStringLiteral("ad-key-of-the-row-maker-5e6f");
        if (offcloud)
            m_offcloud->addKey(makerKey);
        else
            m_allDebrid->addKey(makerKey);
        const auto user = signInWith(service, offcloud ? offcloudKey : allDebridKey);
        useInterval(20ms);
        AllDebridStandIn::JobScript adScript;
        adScript.runningChecks = 1;
        adScript.files = {{film, 1572864000}, {featurette, 314572800}};
        m_allDebrid->scriptJobs(adScript);
        const OffcloudStandIn::JobScript ocScript{1, false, adScript.name, {film, featurette}};
        m_offcloud->scriptJobs(ocScript);
        const QByteArray torrent = torrentHolding({film, featurette});
        const QString hash = *TorrentHashService::calculateInfoHashFromBytes(torrent);

        // The row's maker makes it as the program does (the torrent, "processing"), then sets it.
        const bool ownRow = link == QLatin1String("own row");
        const auto maker = ownRow ? user : m_backend->createUser(QStringLiteral("rowmaker"));
        const auto makerClient = m_backend->signIn(maker);
        QString rowLink;
        QString rowFile = film;
        if (offcloud) {
            const QString job = m_offcloud->addJob(ownRow ? offcloudKey : makerKey, ocScript);
            rowLink = m_offcloud->downloadLink(job, film);
        } else if (link == QLatin1String("maker's")) {
            rowLink = m_allDebrid->addFileLink(makerKey, film);
        } else if (link.startsWith(QLatin1String("featurette"))) {
            rowLink = m_allDebrid->addFileLink(allDebridKey, featurette);
            if (link == QLatin1String("featurette named"))
                rowFile = featurette;
        } else {
            rowLink = m_allDebrid->addFileLink(allDebridKey, film);
        }
        const QJsonObject made{
            {"info_hash", hash}, {"shared_status", "processing"}, {"first_uploader", maker.id}, {"usage_count", 1}};
        const QList<FilePart> file{
            FilePart{"original_torrent_file", "release.torrent", torrent, "application/x-bittorrent"}};
        const QString rowId = await(makerClient->collection(QStringLiteral("torrent_hashes")).create(made, file)).id();
        await(makerClient->collection(QStringLiteral("torrent_hashes"))
                  .update(rowId,
                      QJsonObject{{"shared_status", "ready"}, {"shared_debrid_service_id", rowLink},
                          {"shared_file_name", rowFile}}));

        const Media media = addRecord(withFile, withFile ? QString() : magnetFor(hash), torrent);
        Run run;
        process(media, run);
        QVERIFY(run.result);
        const StandInServer &debrid = offcloud ? static_cast<const StandInServer &>(*m_offcloud) : *m_allDebrid;
        QCOMPARE(requestsEndingWith(*m_allDebrid, QStringLiteral("/link/unlock")), unlocks);
        QCOMPARE(requestsEndingWith(*m_allDebrid, QStringLiteral("/link/unlock"), allDebridKey), unlocks);
        QCOMPARE(requestsEndingWith(debrid, QString(), makerKey), 0);
        if (reused) {
            const QJsonObject done = record(media.id());
            QCOMPARE(done.value("status").toString(), QStringLiteral("ready"));
            QCOMPARE(done.value("debrid_service_id").toString(), rowLink);
            QCOMPARE(*run.reported, QStringList{media.id()});
            QCOMPARE(debrid.requests().size(), unlocks);
            QCOMPARE(m_allDebrid->unlockedFiles(), unlocks ? QStringList{film} : QStringList());
        } else {
            // The user's own upload, with the user's key, and its job in the record.
            const QJsonObject submitted = record(media.id());
            QCOMPARE(submitted.value("status").toString(), QStringLiteral("processing"));
            const QString jobId = submitted.value("debrid_service_id").toString();
            QVERIFY(!jobId.isEmpty() && !jobId.startsWith(QLatin1String("http")));
            const QString upload = offcloud ? QStringLiteral("/api/cloud")
                : withFile                  ? QStringLiteral("/magnet/upload/file")
                                            : QStringLiteral("/magnet/upload");
            QCOMPARE(requestsEndingWith(debrid, upload, offcloud ? offcloudKey : allDebridKey), 1);
            QVERIFY(waitForStatus(media.id(), QStringLiteral("ready")));
            QVERIFY(waitForReport(run.reported, media.id()));
            // Its own link, of the film, from that job.
            const QString own = record(media.id()).value("debrid_service_id").toString();
            QVERIFY(own != rowLink);
            if (offcloud) {
                QCOMPARE(own, m_offcloud->downloadLink(jobId, film));
            } else {
                QCOMPARE(own, m_allDebrid->webBase().toString() + QStringLiteral("/f/") + jobId + QStringLiteral("x0"));
                QCOMPARE(fileBehind(own), film);
            }
            QCOMPARE(requestsEndingWith(debrid, upload), 1);
        }
        // The row is its maker's: it keeps their link and only counts the use, as before.
        const QJsonObject row = onlyRow(hash);
        QCOMPARE(row.value("id").toString(), rowId);
        QCOMPARE(row.value("first_uploader").toString(), maker.id);
        QCOMPARE(row.value("shared_status").toString(), QStringLiteral("ready"));
        QCOMPARE(row.value("shared_debrid_service_id").toString(), rowLink);
        QCOMPARE(row.value("shared_file_name").toString(), rowFile);
        QCOMPARE(row.value("usage_count").toInt(), withFile || !reused ? 2 : 1);
    }

    // A season pack added to S01E02 streams E02, never the text file, the featurette or E01; its
    // row then names that file, so a later E02 record reuses the link and an E01 record does not.
    void seasonPackStreamsTheRecordsEpisode()
    {
        signInWith(QStringLiteral("alldebrid"), allDebridKey);
        m_allDebrid->scriptJobs(harborLightsPack());
        const QString hash = freshHash();
        const Media second = addRecord(false, magnetFor(hash), torrentBytes(), QStringLiteral("S01E02"));

        Run run;
        process(second, run);
        QVERIFY(run.result);
        QVERIFY(waitForStatus(second.id(), QStringLiteral("ready")));
        const QString link = record(second.id()).value("debrid_service_id").toString();
        QCOMPARE(fileBehind(link), QStringLiteral("Harbor.Lights.S01E02.1080p.WEB.mkv"));
        QVERIFY(waitForRowStatus(hash, QStringLiteral("ready")));
        QCOMPARE(
            onlyRow(hash).value("shared_file_name").toString(), QStringLiteral("Harbor.Lights.S01E02.1080p.WEB.mkv"));
        QVERIFY(waitForReport(run.reported, second.id()));

        const Media again = addRecord(false, magnetFor(hash), torrentBytes(), QStringLiteral("S01E02"));
        Run reuse;
        process(again, reuse);
        QVERIFY(reuse.result);
        QCOMPARE(record(again.id()).value("debrid_service_id").toString(), link);
        QCOMPARE(requestsEndingWith(*m_allDebrid, QStringLiteral("/magnet/upload")), 1);

        // E01 runs a job of its own; the row, though this user's, keeps its ready E02 link for
        // everyone else all the while, and only counts the use.
        const QJsonObject readyRow = onlyRow(hash);
        const auto rowKeepsItsLink = [&] {
            const QJsonObject now = onlyRow(hash);
            QCOMPARE(now.value("shared_status").toString(), QStringLiteral("ready"));
            QCOMPARE(now.value("shared_debrid_service_id").toString(), link);
            QCOMPARE(now.value("shared_file_name").toString(), readyRow.value("shared_file_name").toString());
        };
        const Media first = addRecord(false, magnetFor(hash), torrentBytes(), QStringLiteral("S01E01"));
        Run own;
        process(first, own);
        QVERIFY(own.result);
        QCOMPARE(requestsEndingWith(*m_allDebrid, QStringLiteral("/magnet/upload")), 2);
        rowKeepsItsLink();
        QVERIFY(waitForStatus(first.id(), QStringLiteral("ready")));
        const QString firstLink = record(first.id()).value("debrid_service_id").toString();
        QCOMPARE(fileBehind(firstLink), QStringLiteral("Harbor.Lights.S01E01.1080p.WEB.mkv"));
        QVERIFY(waitForReport(own.reported, first.id()));
        rowKeepsItsLink();
        QCOMPARE(onlyRow(hash).value("usage_count").toInt(), readyRow.value("usage_count").toInt() + 1);
    }

    // Another user's row may hold any text: only an https link on a debrid host, with the port
    // of its web address, is ever copied.
    void sharedLinkOfNoDebridServiceIsNotCopied_data()
    {
        QTest::addColumn<QString>("link");
        const QString web = QStringLiteral("alldebrid.stand-in.test");
        QTest::newRow("another site") << "https://evil.example/f/SharedLink01";
        QTest::newRow("lookalike host") << "https://alldebrid.stand-in.test.evil.example/f/x";
        QTest::newRow("plain http on the host") << "http://" + web + "/f/SharedLink01";
        QTest::newRow("another port of the host") << "https://" + web + ":8443/f/SharedLink01";
        QTest::newRow("the host, no file link") << "https://" + web + "/account/";
        QTest::newRow("Offcloud lookalike") << "https://prx-1.offcloud.com.evil.example/cloud/download/a/b.mkv";
        QTest::newRow("script") << "javascript:alert(document.cookie)";
        QTest::newRow("local file") << "file:///etc/passwd";
    }

    void sharedLinkOfNoDebridServiceIsNotCopied()
    {
        QFETCH(QString, link);
        signInWith(QStringLiteral("alldebrid"), allDebridKey);
        const QString hash = freshHash();
        addRow(hash, QStringLiteral("ready"), link, 2, QStringLiteral("Fixture.Movie.2010.1080p.BluRay.mkv"));
        const Media media = addRecord(false, magnetFor(hash));

        Run run;
        process(media, run);
        QVERIFY(run.result);
        QCOMPARE(requestsEndingWith(*m_allDebrid, QStringLiteral("/magnet/upload")), 1);
        QVERIFY(waitForStatus(media.id(), QStringLiteral("ready")));
        const QString own = record(media.id()).value("debrid_service_id").toString();
        QVERIFY(own != link);
        QVERIFY(DebridLinks::isDebridLink(own));
        // The row is the other user's: only the count moved.
        QVERIFY(waitForReport(run.reported, media.id()));
        QCOMPARE(onlyRow(hash).value("shared_debrid_service_id").toString(), link);
        QCOMPARE(onlyRow(hash).value("usage_count").toInt(), 3);
    }

    // A job of this user's own row is followed without a second upload; the row says when it is
    // done.
    void joinedJobEndsWithTheRowsLink()
    {
        signInWith(QStringLiteral("alldebrid"), allDebridKey);
        useInterval(100ms);
        const QString hash = freshHash();
        // The job of an earlier record of this user, still running for a long time.
        const QString jobId = m_allDebrid->addJob(allDebridKey, AllDebridStandIn::JobScript{1000});
        const QString rowId = addRow(hash, QStringLiteral("processing"), jobId, 1, QString(), m_user.id);
        const Media media = addRecord(false, magnetFor(hash));

        Run run;
        process(media, run);
        QVERIFY(run.result);
        QCOMPARE(requestsEndingWith(*m_allDebrid, QStringLiteral("/magnet/upload")), 0);
        QCOMPARE(record(media.id()).value("debrid_service_id").toString(), QString());
        QCOMPARE(record(media.id()).value("status").toString(), QStringLiteral("processing"));
        QVERIFY(QTest::qWaitFor(
            [&] { return requestsEndingWith(*m_allDebrid, QStringLiteral("/magnet/status")) >= 2; }, 10000));

        // A link of no debrid service in the row is not taken; the job is followed on.
        setRow(rowId,
            QJsonObject{{"shared_status", "ready"}, {"shared_debrid_service_id", "https://evil.example/x"},
                {"shared_file_name", "Fixture.Movie.2010.1080p.BluRay.mkv"}});
        letChecksPass(4);
        QCOMPARE(record(media.id()).value("status").toString(), QStringLiteral("processing"));

        const QString link = m_allDebrid->webBase().toString() + QStringLiteral("/f/FromTheOtherRecord");
        setRow(rowId, QJsonObject{{"shared_status", "ready"}, {"shared_debrid_service_id", link}});
        QVERIFY(waitForStatus(media.id(), QStringLiteral("ready")));
        QCOMPARE(record(media.id()).value("debrid_service_id").toString(), link);
        QVERIFY(waitForReport(run.reported, media.id()));
        QCOMPARE(onlyRow(hash).value("usage_count").toInt(), 1);
    }

    // The job of a joined row running out of checks is written into the own record only: the
    // row belongs to another upload.
    void joinedJobFailureStaysInTheOwnRecord()
    {
        signInWith(QStringLiteral("alldebrid"), allDebridKey);
        useInterval(10ms);
        const QString jobId = m_allDebrid->addJob(allDebridKey, AllDebridStandIn::JobScript{1000});
        const QString hash = freshHash();
        addRow(hash, QStringLiteral("processing"), jobId, 1, QString(), m_user.id);
        const Media media = addRecord(false, magnetFor(hash));

        Run run;
        process(media, run);
        QVERIFY(run.result);
        QVERIFY(waitForStatus(media.id(), QStringLiteral("error")));
        letChecksPass(3);
        const QJsonObject row = onlyRow(hash);
        QCOMPARE(row.value("shared_status").toString(), QStringLiteral("processing"));
        QCOMPARE(row.value("shared_debrid_service_id").toString(), jobId);
        QCOMPARE(requestsEndingWith(*m_allDebrid, QStringLiteral("/magnet/status")), 30);
        QCOMPARE(*run.reported, QStringList{media.id()});
        QCOMPARE(*run.failures, QStringList{QStringLiteral("jobFailed, later, reported")});
    }

    // A row another user left "processing" (with a job of their account, or a made-up one) or
    // "error" blocks nobody: this user's own job runs, on the magnet road and on the file road.
    void othersPendingRowNeverBlocks_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("job"); // "foreign": a job of another account
        QTest::addColumn<bool>("withFile");
        QTest::newRow("processing, job of another account") << "processing"
                                                            << "foreign" << false;
        QTest::newRow("processing, made-up job") << "processing"
                                                 << "999999999" << false;
        QTest::newRow("processing, no job") << "processing"
                                            << "" << false;
        QTest::newRow("error") << "error"
                               << "318000000" << false;
        QTest::newRow("file road, processing, made-up job") << "processing"
                                                            << "999999999" << true;
        QTest::newRow("file road, error") << "error"
                                          << "318000000" << true;
    }

    void othersPendingRowNeverBlocks()
    {
        QFETCH(QString, status);
        QFETCH(QString, job);
        QFETCH(bool, withFile);
        signInWith(QStringLiteral("alldebrid"), allDebridKey);
        useInterval(20ms);
        if (job == QLatin1String("foreign")) {
            const QString otherKey = QStringLiteral("ad-key-of-another-account");
            m_allDebrid->addKey(otherKey);
            job = m_allDebrid->addJob(otherKey, AllDebridStandIn::JobScript{1000});
        }
        const QString hash = withFile ? torrentHash : freshHash();
        for (const auto &old : rows(hash))
            await(admin().collection(QStringLiteral("torrent_hashes")).remove(old.id()));
        const QString rowId = addRow(hash, status, job, 2);
        const Media media = addRecord(withFile, withFile ? QString() : magnetFor(hash));

        Run run;
        process(media, run);
        QVERIFY(run.result);
        const QString ownJob = record(media.id()).value("debrid_service_id").toString();
        QVERIFY(!ownJob.isEmpty() && ownJob != job);
        QVERIFY(waitForStatus(media.id(), QStringLiteral("ready")));
        QVERIFY(waitForReport(run.reported, media.id()));
        const QJsonObject row = onlyRow(hash);
        QCOMPARE(row.value("id").toString(), rowId);
        QCOMPARE(row.value("shared_status").toString(), status);
        QCOMPARE(row.value("shared_debrid_service_id").toString(), job);
        QCOMPARE(row.value("first_uploader").toString(), QStringLiteral("someoneelse1234"));
        QCOMPARE(row.value("usage_count").toInt(), 3);
        QCOMPARE(record(media.id()).value("torrent_info_hash").toString(), hash);
    }

    // Anyone may raise a row's count, as high as they like: the count is read and raised without
    // overflow, and processing goes on.
    void hugeUsageCountsDoNotOverflow_data()
    {
        QTest::addColumn<double>("stored");
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<double>("after");
        QTest::newRow("magnet, largest int") << 2147483647.0 << false << 2147483648.0;
        QTest::newRow("file, largest int") << 2147483647.0 << true << 2147483648.0;
        QTest::newRow("magnet, beyond any count") << 1e300 << false << 1e300;
        QTest::newRow("file, beyond any count") << 1e300 << true << 1e300;
    }

    void hugeUsageCountsDoNotOverflow()
    {
        QFETCH(double, stored);
        QFETCH(bool, withFile);
        QFETCH(double, after);
        signInWith(QStringLiteral("alldebrid"), allDebridKey);
        const QString hash = withFile ? torrentHash : freshHash();
        for (const auto &old : rows(hash))
            await(admin().collection(QStringLiteral("torrent_hashes")).remove(old.id()));
        addRow(hash, QStringLiteral("error"), QStringLiteral("318000000"), stored);
        const Media media = addRecord(withFile, withFile ? QString() : magnetFor(hash));

        Run run;
        process(media, run);
        QVERIFY(run.result);
        QVERIFY(waitForStatus(media.id(), QStringLiteral("ready")));
        QCOMPARE(onlyRow(hash).value("usage_count").toDouble(), after);
    }

    // A single failed or unreadable status answer is one check that said nothing: the job goes on.
    void passingFailuresCountAsChecks_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<int>("failure"); // of the stand-in's Failure
        QTest::newRow("AllDebrid 500") << "alldebrid" << int(AllDebridStandIn::Failure::ServerError);
        QTest::newRow("AllDebrid not JSON") << "alldebrid" << int(AllDebridStandIn::Failure::NotJson);
        QTest::newRow("Offcloud 500") << "offcloud" << int(OffcloudStandIn::Failure::ServerError);
        QTest::newRow("Offcloud not JSON") << "offcloud" << int(OffcloudStandIn::Failure::NotJson);
    }

    void passingFailuresCountAsChecks()
    {
        QFETCH(QString, service);
        QFETCH(int, failure);
        const bool offcloud = service == QLatin1String("offcloud");
        signInWith(service, offcloud ? offcloudKey : allDebridKey);
        useInterval(100ms);
        m_allDebrid->scriptJobs(AllDebridStandIn::JobScript{2});
        m_offcloud->scriptJobs(OffcloudStandIn::JobScript{2});
        const QString hash = freshHash();
        const Media media = addRecord(false, magnetFor(hash));
        const QString statusPath
            = offcloud ? QStringLiteral("/api/cloud/status") : QStringLiteral("/v4.1/magnet/status");
        StandInServer &standIn = offcloud ? static_cast<StandInServer &>(*m_offcloud) : *m_allDebrid;
        if (offcloud)
            m_offcloud->fail(statusPath, OffcloudStandIn::Failure(failure));
        else
            m_allDebrid->fail(statusPath, AllDebridStandIn::Failure(failure));

        Run run;
        process(media, run);
        QVERIFY(run.result);
        const auto noError
            = [&] { QCOMPARE(record(media.id()).value("status").toString(), QStringLiteral("processing")); };
        QVERIFY(QTest::qWaitFor([&] { return requestsEndingWith(standIn, statusPath) >= 1; }, 10000));
        noError();
        m_allDebrid->clearFailures();
        m_offcloud->clearFailures();
        QVERIFY(waitForStatus(media.id(), QStringLiteral("ready")));
        QVERIFY(waitForReport(run.reported, media.id()));
    }

    void uploadFailureIsAnError_data()
    {
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QString>("failure");
        QTest::newRow("magnet, server error") << false << "server error"
                                              << "serviceDown, reported";
        QTest::newRow("stored file, server error") << true << "server error"
                                                   << "serviceDown, reported";
        QTest::newRow("magnet, key refused") << false << "wrong key"
                                             << "badKey, reported";
        QTest::newRow("stored file, key refused") << true << "wrong key"
                                                  << "badKey, reported";
        QTest::newRow("magnet refused") << false << "magnet refused"
                                        << "badLink, reported";
    }

    void uploadFailureIsAnError()
    {
        QFETCH(bool, withFile);
        QFETCH(QString, scene);
        QFETCH(QString, failure);
        signInWith(QStringLiteral("alldebrid"),
            scene == QLatin1String("wrong key") ? QStringLiteral("not-a-known-key") : allDebridKey);
        if (scene == QLatin1String("server error")) {
            m_allDebrid->fail(QStringLiteral("/v4/magnet/upload"), AllDebridStandIn::Failure::ServerError);
            m_allDebrid->fail(QStringLiteral("/v4/magnet/upload/file"), AllDebridStandIn::Failure::ServerError);
        } else if (scene == QLatin1String("magnet refused")) {
            m_allDebrid->setAnswer(QStringLiteral("/v4/magnet/upload"),
                R"({"status":"success","data":{"magnets":[{"magnet":"x","error":{"code":"MAGNET_INVALID_URI","message":"This magnet is not valid"}}]}})");
        }
        const QString hash = withFile ? torrentHash : freshHash();
        for (const auto &old : rows(hash))
            await(admin().collection(QStringLiteral("torrent_hashes")).remove(old.id()));
        const Media media = addRecord(withFile, withFile ? QString() : magnetFor(hash));

        Run run;
        process(media, run);
        QVERIFY(!run.result);
        const QJsonObject failed = record(media.id());
        QCOMPARE(failed.value("status").toString(), QStringLiteral("error"));
        QCOMPARE(failed.value("debrid_service_id").toString(), QString());
        if (withFile) {
            // The row was made before the upload, and has no job.
            const QJsonObject row = onlyRow(hash);
            QCOMPARE(row.value("shared_status").toString(), QStringLiteral("processing"));
            QCOMPARE(row.value("shared_debrid_service_id").toString(), QString());
            QCOMPARE(failed.value("torrent_info_hash").toString(), hash);
        } else {
            QVERIFY(rows(hash).isEmpty());
            QCOMPARE(failed.value("torrent_info_hash").toString(), QString());
        }
        letChecksPass(3);
        QVERIFY(requestsEndingWith(*m_allDebrid, QStringLiteral("/magnet/status")) == 0);
        QCOMPARE(*run.reported, QStringList{media.id()});
        QCOMPARE(*run.failures, QStringList{failure});
    }

    // A failed record, or a ready one whose link died, is processed again on itself: the old job
    // or link goes at the start, a new job runs, and the record ends ready with the new link.
    void recordIsProcessedAgainOnItself_data()
    {
        QTest::addColumn<bool>("failedBefore");
        QTest::newRow("its job failed") << true;
        QTest::newRow("its link died") << false;
    }

    void recordIsProcessedAgainOnItself()
    {
        QFETCH(bool, failedBefore);
        signInWith(QStringLiteral("alldebrid"), allDebridKey);
        AllDebridStandIn::JobScript script;
        script.runningChecks = 1;
        script.fails = failedBefore;
        m_allDebrid->scriptJobs(script);
        const QString hash = freshHash();
        const Media media = addRecord(false, magnetFor(hash));
        Run first;
        process(media, first);
        QVERIFY(first.result);
        const QString before = failedBefore ? QStringLiteral("error") : QStringLiteral("ready");
        QVERIFY(waitForStatus(media.id(), before));
        QVERIFY(waitForRowStatus(hash, before));
        const QString old = record(media.id()).value("debrid_service_id").toString();
        QVERIFY(!old.isEmpty());
        if (!failedBefore)
            m_allDebrid->dropFileLink(old);

        m_allDebrid->scriptJobs(AllDebridStandIn::JobScript{2});
        Run again;
        process(Media::fromJson(record(media.id())), again);
        QVERIFY(again.result);
        const QJsonObject submitted = record(media.id());
        QCOMPARE(submitted.value("status").toString(), QStringLiteral("processing"));
        QVERIFY(submitted.value("debrid_service_id").toString() != old);
        QVERIFY(waitForStatus(media.id(), QStringLiteral("ready")));
        const QString link = record(media.id()).value("debrid_service_id").toString();
        QVERIFY(DebridLinks::isDebridLink(link));
        QVERIFY(link != old);
        QCOMPARE(requestsEndingWith(*m_allDebrid, QStringLiteral("/magnet/upload")), 2);
        QVERIFY(waitForRowStatus(hash, QStringLiteral("ready")));
        QCOMPARE(onlyRow(hash).value("shared_debrid_service_id").toString(), link);
        QVERIFY(waitForReport(again.reported, media.id()));
    }

    void jobEndsInError_data()
    {
        QTest::addColumn<bool>("neverReady");
        QTest::newRow("thirty checks without result") << true;
        QTest::newRow("the job fails") << false;
    }

    void jobEndsInError()
    {
        QFETCH(bool, neverReady);
        signInWith(QStringLiteral("alldebrid"), allDebridKey);
        useInterval(10ms);
        AllDebridStandIn::JobScript script;
        script.runningChecks = neverReady ? 1000 : 2;
        script.fails = !neverReady;
        m_allDebrid->scriptJobs(script);
        const QString hash = freshHash();
        const Media media = addRecord(false, magnetFor(hash));

        Run run;
        process(media, run);
        QVERIFY(run.result);
        const QString jobId = record(media.id()).value("debrid_service_id").toString();
        QVERIFY(waitForStatus(media.id(), QStringLiteral("error")));
        QVERIFY(waitForRowStatus(hash, QStringLiteral("error")));
        QCOMPARE(onlyRow(hash).value("shared_debrid_service_id").toString(), jobId);
        letChecksPass(3);
        QCOMPARE(requestsEndingWith(*m_allDebrid, QStringLiteral("/magnet/status")), neverReady ? 30 : 3);
        QCOMPARE(*run.reported, QStringList{media.id()});
        QCOMPARE(*run.failures, QStringList{QStringLiteral("jobFailed, later, reported")});
    }

    // A monitor follows the user who started it: once another user is signed in, it stops
    // without writing, with neither that user's key nor into the first user's record.
    void monitorStopsWhenTheUserChanges()
    {
        signInWith(QStringLiteral("alldebrid"), allDebridKey);
        useInterval(100ms);
        // On a busy machine the second sign-in below can take longer than the job's checks
        // (30 of 100 ms): the job must not run out of them and end in error before the change.
        Timings timings = Timings::current();
        timings.debridStatusMaxChecks = 100000;
        Timings::setCurrent(timings);
        m_allDebrid->scriptJobs(AllDebridStandIn::JobScript{1000});
        const QString hash = freshHash();
        const Media media = addRecord(false, magnetFor(hash));
        Run run;
        process(media, run);
        QVERIFY(run.result);
        QVERIFY(QTest::qWaitFor(
            [&] { return requestsEndingWith(*m_allDebrid, QStringLiteral("/magnet/status")) >= 2; }, 10000));

        signInWith(QStringLiteral("alldebrid"), allDebridKey);
        letChecksPass(2);
        const int checks = requestsEndingWith(*m_allDebrid, QStringLiteral("/magnet/status"));
        letChecksPass(10);
        QCOMPARE(requestsEndingWith(*m_allDebrid, QStringLiteral("/magnet/status")), checks);
        QCOMPARE(record(media.id()).value("status").toString(), QStringLiteral("processing"));
        QCOMPARE(onlyRow(hash).value("shared_status").toString(), QStringLiteral("processing"));
    }

    // Two users, two programs, one torrent at the same time: the first one's job runs under the
    // first one's key, so the second runs its own; both end ready, the row with the first one's
    // link, and nobody's row is ever set to "error".
    void twoUsersOfOneTorrentEachRunTheirOwnJob()
    {
        const QString firstKey = QStringLiteral("ad-key-first-user-0a1b");
        const QString secondKey = QStringLiteral("ad-key-second-user-2c3d");
        m_allDebrid->addKey(firstKey);
        m_allDebrid->addKey(secondKey);
        m_allDebrid->scriptJobs(AllDebridStandIn::JobScript{2});
        const QString hash = freshHash();

        const auto first = signInWith(QStringLiteral("alldebrid"), firstKey);
        const Media firstMedia = addRecord(false, magnetFor(hash));
        signInWith(QStringLiteral("alldebrid"), secondKey);
        const Media secondMedia = addRecord(false, magnetFor(hash));
        useInterval(1000ms);

        QProcess firstProgram;
        firstProgram.setProcessChannelMode(QProcess::ForwardedChannels);
        firstProgram.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--first-user"), m_backend->baseUrl().toString(), m_allDebrid->apiBase().toString(),
                m_allDebrid->webBase().toString(), first.email, first.password, firstMedia.id(),
                QStringLiteral("1000")});
        QVERIFY(firstProgram.waitForStarted());

        QVERIFY(QTest::qWaitFor(
            [&] {
                const auto found = rows(hash);
                return !found.isEmpty() && !found.first().getStringValue("shared_debrid_service_id").isEmpty();
            },
            30000));
        Run run;
        process(secondMedia, run);
        QVERIFY(run.result);
        QCOMPARE(record(secondMedia.id()).value("status").toString(), QStringLiteral("processing"));

        const auto neverAnError = [&] {
            QVERIFY(onlyRow(hash).value("shared_status").toString() != QLatin1String("error"));
            QVERIFY(record(firstMedia.id()).value("status").toString() != QLatin1String("error"));
            QVERIFY(record(secondMedia.id()).value("status").toString() != QLatin1String("error"));
        };
        QVERIFY(waitForStatus(secondMedia.id(), QStringLiteral("ready"), 30000, neverAnError));
        QVERIFY(QTest::qWaitFor([&] { return firstProgram.state() == QProcess::NotRunning; }, 30000));
        QCOMPARE(firstProgram.exitStatus(), QProcess::NormalExit);
        QCOMPARE(firstProgram.exitCode(), 0);

        const QString link = record(firstMedia.id()).value("debrid_service_id").toString();
        QCOMPARE(record(firstMedia.id()).value("status").toString(), QStringLiteral("ready"));
        QVERIFY(DebridLinks::isDebridLink(record(secondMedia.id()).value("debrid_service_id").toString()));
        const QJsonObject row = onlyRow(hash);
        QCOMPARE(row.value("shared_status").toString(), QStringLiteral("ready"));
        QCOMPARE(row.value("shared_debrid_service_id").toString(), link);
        QCOMPARE(row.value("first_uploader").toString(), first.id);
        QCOMPARE(row.value("usage_count").toInt(), 2);
        QCOMPARE(requestsEndingWith(*m_allDebrid, QStringLiteral("/magnet/upload"), secondKey), 1);
        QCOMPARE(requestsEndingWith(*m_allDebrid, QStringLiteral("/magnet/upload"), firstKey), 1);
        QVERIFY(waitForReport(run.reported, secondMedia.id()));
    }

    // The program is killed (kill -9) at a point of processing and started again: the record
    // ends ready, its job followed again when the library loads, or is offered again on its
    // screen when it holds no job.
    void killedProgramIsTakenUpAgain_data()
    {
        QTest::addColumn<QString>("point");
        QTest::newRow("during the magnet upload") << "upload";
        QTest::newRow("while the monitor waits") << "monitor";
    }

    void killedProgramIsTakenUpAgain()
    {
        QFETCH(QString, point);
        const bool duringUpload = point == QLatin1String("upload");
        const auto user = signInWith(QStringLiteral("alldebrid"), allDebridKey);
        m_allDebrid->scriptJobs(AllDebridStandIn::JobScript{3});
        if (duringUpload)
            m_allDebrid->fail(QStringLiteral("/v4/magnet/upload"), AllDebridStandIn::Failure::Slow, 60000);
        const QString hash = freshHash();
        const Media media = addRecord(false, magnetFor(hash));

        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--first-user"), m_backend->baseUrl().toString(), m_allDebrid->apiBase().toString(),
                m_allDebrid->webBase().toString(), user.email, user.password, media.id(), QStringLiteral("60000")});
        QVERIFY(program.waitForStarted());
        if (duringUpload)
            QVERIFY(QTest::qWaitFor(
                [&] { return requestsEndingWith(*m_allDebrid, QStringLiteral("/magnet/upload")) >= 1; }, 30000));
        else
            QVERIFY(QTest::qWaitFor(
                [&] {
                    const QJsonObject now = record(media.id());
                    return !now.value("debrid_service_id").toString().isEmpty()
                        && !now.value("torrent_info_hash").toString().isEmpty();
                },
                30000));
        program.kill();
        QVERIFY(program.waitForFinished(10000));
        m_allDebrid->clearFailures();

        const Media left = Media::fromJson(record(media.id()));
        QCOMPARE(left.status(), QStringLiteral("processing"));
        QVERIFY(!MediaProcessingService::isUnderWay(left.id()));
        auto reported = std::make_shared<QStringList>();
        if (duringUpload) {
            // No job: the record's screen offers the processing again.
            QCOMPARE(left.debridServiceId().value_or(QString()), QString());
            QVERIFY(MediaDetailScreenState::canProcess(left));
            Run run;
            process(left, run);
            QVERIFY(run.result);
            reported = run.reported;
        } else {
            // A job: it is followed again at the next start, once, however often the list loads.
            QVERIFY(!MediaDetailScreenState::canProcess(left));
            const auto report = [reported](const QString &id) { reported->append(id); };
            await(MediaProcessingService().resumeProcessing({left}, report));
            QVERIFY(MediaProcessingService::isUnderWay(left.id()));
            await(MediaProcessingService().resumeProcessing({left}, report));
        }
        QVERIFY(waitForStatus(media.id(), QStringLiteral("ready")));
        QVERIFY(waitForReport(reported, media.id()));
        QVERIFY(waitForRowStatus(hash, QStringLiteral("ready")));
        QCOMPARE(onlyRow(hash).value("shared_debrid_service_id").toString(),
            record(media.id()).value("debrid_service_id").toString());
        QCOMPARE(requestsEndingWith(*m_allDebrid, QStringLiteral("/magnet/upload")), duringUpload ? 2 : 1);
    }

    // Records that are not left waiting on a job of their own are not taken up: ready ones, ones
    // without a job, and another user's.
    void onlyPendingJobsAreTakenUp()
    {
        signInWith(QStringLiteral("alldebrid"), allDebridKey);
        const QString jobId = m_allDebrid->addJob(allDebridKey, AllDebridStandIn::JobScript{0});
        const QString hash = freshHash();
        const Media pending = addRecord(false, magnetFor(hash));
        await(pb().collection(QStringLiteral("media")).update(pending.id(), QJsonObject{{"debrid_service_id", jobId}}));
        const Media noJob = addRecord(false, magnetFor(hash));
        const Media readyOne = addRecord(false, magnetFor(hash));
        await(pb().collection(QStringLiteral("media"))
                  .update(readyOne.id(),
                      QJsonObject{{"status", "ready"},
                          {"debrid_service_id", m_allDebrid->webBase().toString() + QStringLiteral("/f/Kept")}}));
        QJsonObject foreign = record(pending.id());
        foreign.insert(QStringLiteral("owner"), QStringLiteral("someoneelse1234"));
        foreign.insert(QStringLiteral("id"), QStringLiteral("notmine00000001"));
        QList<Media> list{Media::fromJson(record(pending.id())), Media::fromJson(record(noJob.id())),
            Media::fromJson(record(readyOne.id())), Media::fromJson(foreign)};

        auto reported = std::make_shared<QStringList>();
        await(MediaProcessingService().resumeProcessing(list, [reported](const QString &id) { reported->append(id); }));
        QVERIFY(waitForStatus(pending.id(), QStringLiteral("ready")));
        QVERIFY(waitForReport(reported, pending.id()));
        letChecksPass(3);
        QCOMPARE(requestsEndingWith(*m_allDebrid, QStringLiteral("/magnet/status")), 1);
        QCOMPARE(record(noJob.id()).value("status").toString(), QStringLiteral("processing"));
        QCOMPARE(record(readyOne.id()).value("debrid_service_id").toString(),
            m_allDebrid->webBase().toString() + QStringLiteral("/f/Kept"));
    }

    // A job is followed with the provider that made it. One that the provider chosen before made
    // is not the chosen one's to judge (the user's key is for the chosen one): the record and the
    // user's own shared row stay as they are.
    void resumedJobIsFollowedWithItsOwnProvider_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("madeBy");
        QTest::newRow("Offcloud job, Offcloud chosen") << "offcloud" << "offcloud";
        QTest::newRow("Offcloud job, AllDebrid chosen") << "alldebrid" << "offcloud";
        QTest::newRow("AllDebrid job, Offcloud chosen") << "offcloud" << "alldebrid";
    }

    void resumedJobIsFollowedWithItsOwnProvider()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, madeBy);
        const auto user = signInWith(chosen, chosen == QLatin1String("offcloud") ? offcloudKey : allDebridKey);
        const QString jobId = madeBy == QLatin1String("offcloud")
            ? m_offcloud->addJob(offcloudKey, OffcloudStandIn::JobScript{1})
            : m_allDebrid->addJob(allDebridKey, AllDebridStandIn::JobScript{1});
        const QString hash = freshHash();
        const Media pending = addRecord(false, magnetFor(hash));
        await(pb().collection(QStringLiteral("media"))
                  .update(pending.id(), QJsonObject{{"debrid_service_id", jobId}, {"torrent_info_hash", hash}}));
        addRow(hash, QStringLiteral("processing"), jobId, 1, QString(), user.id);

        auto reported = std::make_shared<QStringList>();
        await(MediaProcessingService().resumeProcessing(
            {Media::fromJson(record(pending.id()))}, [reported](const QString &id) { reported->append(id); }));
        if (chosen == madeBy) {
            QVERIFY(waitForStatus(pending.id(), QStringLiteral("ready")));
            QVERIFY(waitForReport(reported, pending.id()));
            QCOMPARE(record(pending.id()).value("debrid_service_id").toString(), m_offcloud->downloadLink(jobId));
            QVERIFY(waitForRowStatus(hash, QStringLiteral("ready")));
            QCOMPARE(requestsEndingWith(*m_allDebrid, QStringLiteral("/magnet/status")), 0);
            return;
        }
        QVERIFY(!MediaProcessingService::isUnderWay(pending.id()));
        letChecksPass(3);
        QCOMPARE(requestsEndingWith(*m_allDebrid, QStringLiteral("/magnet/status")), 0);
        QCOMPARE(requestsEndingWith(*m_offcloud, QStringLiteral("/cloud/status")), 0);
        QCOMPARE(record(pending.id()).value("status").toString(), QStringLiteral("processing"));
        QCOMPARE(record(pending.id()).value("debrid_service_id").toString(), jobId);
        QCOMPARE(onlyRow(hash).value("shared_status").toString(), QStringLiteral("processing"));
        QVERIFY(reported->isEmpty());
    }

    // The hash of a magnet link is user text: one that is no hash never reaches a lookup of
    // shared rows; the record ends "error" and every row stays as it was.
    void hostileMagnetWidensNoLookup_data()
    {
        QTest::addColumn<QString>("xt"); // percent-encoded as a link would carry it
        QTest::newRow("quote and or") << "x%27%20%7C%7C%20info_hash%20!%3D%20%27";
        QTest::newRow("escaped quote") << "x%5C%27%20%7C%7C%20info_hash%20!%3D%20%5C%27";
        QTest::newRow("double backslash") << "x%5C%5C%27%20%7C%7C%201%3D1%20%7C%7C%20%27";
        QTest::newRow("like operator") << "%25%27%20%7C%7C%20info_hash%20~%20%27";
        QTest::newRow("ends in a backslash") << "abc%5C";
        QTest::newRow("raw characters") << "x'||info_hash!='";
        QTest::newRow("40 characters with a quote") << "0123456789abcdef0123456789abcdef0123456%27";
    }

    void hostileMagnetWidensNoLookup()
    {
        QFETCH(QString, xt);
        signInWith(QStringLiteral("alldebrid"), allDebridKey);
        const QString victimLink = m_allDebrid->webBase().toString() + QStringLiteral("/f/VictimLink");
        const QString victimId = addRow(freshHash(), QStringLiteral("ready"), victimLink, 5);
        const Media media = addRecord(false, QStringLiteral("magnet:?xt=urn:btih:") + xt + QStringLiteral("&dn=x"));
        QCOMPARE(MediaProcessingService::extractInfoHashFromMagnet(*media.magnetLink()), std::nullopt);
        const auto before = everyRow();

        Run run;
        process(media, run);
        QVERIFY(!run.result);
        QCOMPARE(record(media.id()).value("status").toString(), QStringLiteral("error"));
        QVERIFY(record(media.id()).value("debrid_service_id").toString() != victimLink);
        QVERIFY(m_allDebrid->requests().isEmpty());
        QCOMPARE(everyRow(), before);
        QCOMPARE(before.value(victimId).value("usage_count").toInt(), 5);
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--first-user") == 0)
        return runFirstUser(argc, argv);
    QCoreApplication app(argc, argv);
    TestSupport::Guarded<MediaProcessingTest> test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "media_processing_test.moc"
