#include "alldebrid_stand_in.h"
#include "log_capture.h"
#include "offcloud_stand_in.h"
#include "pocketbase_fixture.h"
#include "test_support.h"

#include "app/app_config.h"
#include "app/timings.h"
#include "screens/video_player/controllers/video_player_controller.h"
#include "screens/video_player/services/streaming_service.h"
#include "services/pocketbase/pocketbase_service.h"
#include "services/unified_debrid_service.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using TestSupport::await;
using namespace std::chrono_literals;

namespace {

const QString allDebridKey = QStringLiteral("ad-key-7e51c0a9d2b4");
const QString offcloudKey = QStringLiteral("oc-key-3b90f6d1c8a7");

Media movie(const QString &link)
{
    return Media(Media::Fields{.title = QStringLiteral("Fixture Movie"),
        .debridServiceId = link,
        .status = QStringLiteral("ready"),
        .type = QStringLiteral("movie")});
}

} // namespace

// The stream preparation against a real backend (the user's debrid settings) and the debrid
// stand-ins, and the controller's failure and retry on top of it.
class StreamingServiceTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<PocketBaseFixture> m_backend;
    std::unique_ptr<AllDebridStandIn> m_allDebrid;
    std::unique_ptr<OffcloudStandIn> m_offcloud;
    AppConfig m_config;
    PocketBaseFixture::TestUser m_user;
    QString m_settingsId;

    // The signed-in user's settings name `service` with `key`; "none" signs in a user without a
    // settings record.
    void useService(const QString &service, const QString &key)
    {
        if (service == QLatin1String("none")) {
            PocketBaseFixture::signInTheProgram(m_backend->createUser(QStringLiteral("nokey")));
            return;
        }
        PocketBaseFixture::signInTheProgram(m_user);
        PocketBaseFixture::writeDebridSettings(
            PocketBaseService::instance().pb(), m_user.id, service, key, m_settingsId);
    }

    // A file link of a ready AllDebrid job of the key, as processing stores it.
    QString allDebridFileLink()
    {
        const QString id = m_allDebrid->addJob(allDebridKey, AllDebridStandIn::JobScript());
        UnifiedDebridService debrid;
        const auto status = await(debrid.checkMagnetStatus(id, DebridService::alldebrid));
        m_allDebrid->clearRequests();
        return status && status->link ? *status->link : QString();
    }

    QString storedLink(const QString &kind)
    {
        if (kind == QLatin1String("empty"))
            return {};
        if (kind == QLatin1String("job id"))
            return QStringLiteral("5f0000000000000000000001");
        if (kind == QLatin1String("ftp"))
            return QStringLiteral("ftp://files.example/Fixture.Movie.mkv");
        if (kind == QLatin1String("javascript"))
            return QStringLiteral("javascript:alert(1)");
        if (kind == QLatin1String("offcloud"))
            return m_offcloud->baseUrl().toString() + QStringLiteral("/cloud/download/5f01/Fixture.Movie.mkv");
        if (kind == QLatin1String("alldebrid file"))
            return allDebridFileLink();
        if (kind == QLatin1String("alldebrid expired"))
            return m_allDebrid->webBase().toString() + QStringLiteral("/f/gone0000");
        return QStringLiteral("https://cdn.example/Fixture.Movie.mkv");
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
        m_config.allDebridFileLinkMarker = m_allDebrid->webBase().host() + QStringLiteral("/f/");
        m_offcloud->pointAt(m_config);
        m_config.offcloudLinkMarker = m_offcloud->baseUrl().authority() + QLatin1Char('/');
        AppConfig::setCurrent(m_config);
        m_user = m_backend->createUser(QStringLiteral("player"));

        Timings timings;
        timings.trackListenerDelay = 50ms;
        Timings::setCurrent(timings);
    }

    void init()
    {
        m_allDebrid->reset();
        m_offcloud->reset();
        m_allDebrid->addKey(allDebridKey);
        m_offcloud->addKey(offcloudKey);
    }

    void preparesTheStoredLink_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("outcome"); // "as stored", "unlocked" or the error's text
        QTest::addColumn<int>("unlockRequests");
        QTest::addColumn<int>("settingsReads");

        const QString noLink
            = QStringLiteral("Exception: No streaming URL available. Please process the torrent first.");
        const QString invalid = QStringLiteral("Exception: Invalid streaming URL format");
        QTest::newRow("no link") << "empty"
                                 << "alldebrid" << noLink << 0 << 0;
        QTest::newRow("a job id, still processing") << "job id"
                                                    << "alldebrid" << invalid << 0 << 0;
        QTest::newRow("ftp link") << "ftp"
                                  << "alldebrid" << invalid << 0 << 0;
        QTest::newRow("script link") << "javascript"
                                     << "none" << invalid << 0 << 0;
        QTest::newRow("Offcloud link, as stored, no request") << "offcloud"
                                                              << "alldebrid"
                                                              << "as stored" << 0 << 0;
        QTest::newRow("AllDebrid file link unlocked") << "alldebrid file"
                                                      << "alldebrid"
                                                      << "unlocked" << 1 << 1;
        // The AllDebrid client reads only a key stored for AllDebrid: nothing is sent.
        QTest::newRow("AllDebrid file link, Offcloud chosen")
            << "alldebrid file"
            << "offcloud"
            << "Exception: Failed to resolve AllDebrid streaming URL" << 0 << 1;
        QTest::newRow("AllDebrid link that is gone")
            << "alldebrid expired"
            << "alldebrid"
            << "Exception: Failed to resolve AllDebrid streaming URL" << 1 << 1;
        QTest::newRow("other link, no debrid key") << "other"
                                                   << "none"
                                                   << "as stored" << 0 << 1;
        QTest::newRow("other link, AllDebrid refuses it")
            << "other"
            << "alldebrid"
            << "Exception: Failed to resolve streaming URL with AllDebrid" << 1 << 1;
        QTest::newRow("other link, Offcloud keeps it") << "other"
                                                       << "offcloud"
                                                       << "as stored" << 0 << 1;
    }

    void preparesTheStoredLink()
    {
        QFETCH(QString, link);
        QFETCH(QString, service);
        QFETCH(QString, outcome);
        QFETCH(int, unlockRequests);
        QFETCH(int, settingsReads);

        useService(QStringLiteral("alldebrid"), allDebridKey); // to make a file link
        const QString stored = storedLink(link);
        if (link == QLatin1String("alldebrid file"))
            QVERIFY(stored.contains(m_config.allDebridFileLinkMarker));
        useService(service, service == QLatin1String("offcloud") ? offcloudKey : allDebridKey);

        LogCapture log;
        std::optional<StreamingMedia> prepared;
        QString error;
        // The preparation reads the settings record once at most, whatever it asks of them.
        ProgramRequestCount reads(QStringLiteral("settings"));
        try {
            prepared = await(StreamingService::prepareStreamingMedia(movie(stored)));
        } catch (const StreamingException &e) {
            error = e.text();
        }
        QCOMPARE(reads.value(), settingsReads);

        QCOMPARE(m_allDebrid->requestsTo(QStringLiteral("/v4/link/unlock")).size(), unlockRequests);
        QVERIFY(m_offcloud->requests().isEmpty());
        if (outcome == QLatin1String("as stored") || outcome == QLatin1String("unlocked")) {
            QVERIFY2(prepared, qPrintable(error));
            const QString expected
                = outcome == QLatin1String("as stored") ? stored : m_allDebrid->directLinkFor(stored);
            QVERIFY(!expected.isEmpty());
            QCOMPARE(prepared->url, expected);
            const HttpHeaders headers{
                {"User-Agent", "Zerlith/1.0"}, {"Accept", "*/*"}, {"Accept-Encoding", "identity"}};
            QCOMPARE(prepared->headers, headers);
            // The link that comes back carries a token: it is never written to the log.
            for (const auto &line : log.lines())
                QVERIFY2(!line.contains(prepared->url), qPrintable(line));
        } else {
            QVERIFY(!prepared);
            QCOMPARE(error, outcome);
            QVERIFY(!log.linesContaining(outcome).isEmpty());
        }
    }

    // A failed start shows its message; Retry runs the preparation and the unlock again.
    void retryRunsThePreparationAgain()
    {
        useService(QStringLiteral("alldebrid"), allDebridKey);
        VideoPlayerController controller(movie(storedLink(QStringLiteral("alldebrid expired"))));
        QSignalSpy changed(&controller, &VideoPlayerController::changed);
        QVERIFY(!controller.isInitialized());
        QVERIFY(!controller.errorMessage());

        const QString message = QStringLiteral(
            "Failed to initialize player: Failed to resolve AllDebrid streaming URL. The link no longer works.");
        QTRY_COMPARE(controller.errorMessageText(), message);
        QCOMPARE(controller.errorKind(), VideoPlayerController::ErrorKind::linkRefused);
        QVERIFY(!controller.isInitialized());
        QCOMPARE(m_allDebrid->requestsTo(QStringLiteral("/v4/link/unlock")).size(), 1);

        changed.clear();
        controller.retry();
        QCOMPARE(changed.size(), 1); // back to loading at once
        QVERIFY(!controller.errorMessage());
        QVERIFY(!controller.isInitialized());
        QTRY_COMPARE(controller.errorMessageText(), message);
        QCOMPARE(m_allDebrid->requestsTo(QStringLiteral("/v4/link/unlock")).size(), 2);
    }

    // The screen goes while the unlock is on its way: nothing of the answer reaches it.
    void disposalDuringTheUnlockIsQuiet()
    {
        useService(QStringLiteral("alldebrid"), allDebridKey);
        const QString link = storedLink(QStringLiteral("alldebrid file"));
        m_allDebrid->fail(QStringLiteral("/v4/link/unlock"), AllDebridStandIn::Failure::Slow, 400);
        auto controller = std::make_unique<VideoPlayerController>(movie(link));
        QTRY_COMPARE(m_allDebrid->requestsTo(QStringLiteral("/v4/link/unlock")).size(), 1);
        LogCapture log;
        controller.reset();
        QVERIFY(m_allDebrid->waitForLateAnswers());
        QVERIFY(log.linesContaining(QStringLiteral("Failed to initialize player")).isEmpty());
    }
};

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    TestSupport::Guarded<StreamingServiceTest> test;
    return QTest::qExec(&test, argc, argv);
}

#include "streaming_service_test.moc"
