#include "alldebrid_stand_in.h"
#include "closing_server.h"
#include "form_data.h"
#include "log_capture.h"
#include "offcloud_stand_in.h"
#include "pocketbase_fixture.h"
#include "test_support.h"

#include "app/app_config.h"
#include "app/timings.h"
#include "services/alldebrid_service.h"
#include "services/offcloud_service.h"
#include "services/pocketbase/pocketbase_service.h"
#include "services/settings_service.h"
#include "services/unified_debrid_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QTemporaryDir>
#include <QtTest>

using TestSupport::await;

namespace {

const QString allDebridKey = QStringLiteral("ad-key-51c8e2f09a7d");
const QString offcloudKey = QStringLiteral("oc-key-9d44b7a13e02");

// A magnet link with the characters a form encoding gets wrong.
const QString trickyMagnet = QStringLiteral("magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&dn=Fixture+"
                                            "Movie+%282010%29&tr=udp%3A%2F%2Ftracker.example%3A1337&x=a+b");

// JSON written with single quotes, to keep the tables readable.
QByteArray json(const char *text)
{
    // Every single quote becomes a double quote, so json("{'id':'a1b2'}") gives {"id":"a1b2"}; a
    // table value cannot hold a real apostrophe, since it would be turned into a quote as well.
    return QByteArray(text).replace('\'', '"');
}

QJsonValue jsonValue(const QByteArray &text)
{
    return QJsonDocument::fromJson("[" + text + "]").array().first();
}

QByteArray torrentBytes()
{
    // Fixed payload shared by the files pickedFile writes and the torrent route on m_files, so
    // uploaded part data can be compared against it byte for byte.
    return QByteArray("d8:announce30:udp://tracker.example:1337/ann4:infod6:lengthi1024e4:name11:fixture.mkv"
                      "12:piece lengthi16384e6:pieces20:")
        + QByteArray(20, '\x7f') + "ee";
}

// Status columns: -1 for no result.
int statusNumber(const std::optional<AllDebridStatusResult> &result)
{
    // Gives the numeric status, or -1 when there is no result, so a row compares it directly with
    // the none, processing, ready and failed constants defined below.
    return result ? int(result->status) : -1;
}

int statusNumber(const std::optional<OffcloudStatusResult> &result)
{
    // Same mapping for the Offcloud status result, so both providers' tables share one set of
    // column values.
    return result ? int(result->status) : -1;
}

// Runs a task for at most `limit`; none when it did not finish by then.
template<typename T>
std::optional<T> awaitWithin(QCoro::Task<T> task, std::chrono::milliseconds limit)
{
    // The task's result, exception and completion flag are filled in by runToEnd; the event loop
    // only runs when the task did not already finish during that call.
    QEventLoop loop;
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    // The runner is kept in a named variable so it lives until the function returns, while the
    // loop below runs.
    auto runner = TestSupport::detail::runToEnd(std::move(task), loop, result, error, done);
    // When the task is still pending, the loop runs until something quits it, at the latest the
    // single-shot timer after limit; result then stays empty if the task had not finished, which
    // callers report as "the call never finished".
    if (!done) {
        QTimer::singleShot(limit, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // An exception thrown inside the task is rethrown on the caller's side, so it fails the test
    // function instead of being lost in the loop.
    if (error)
        std::rethrow_exception(error);
    return result;
}

// What a call gave, in a word or two, for tables that cover several operations.
QString outcomeOf(bool success, const std::optional<QString> &error)
{
    // For example, success false with the error "The server did not answer in time" gives
    // "failure: The server did not answer in time", the text hangingServersFail expects; a failure
    // without error text gives just "failure: ".
    return success ? QStringLiteral("uploaded") : QStringLiteral("failure: ") + error.value_or(QString());
}

// Each describe overload awaits a different client task and reduces it to one string, so rows
// covering uploads and status checks of several clients can share a single expected column.
QCoro::Task<QString> describe(QCoro::Task<AllDebridUploadResult> call)
{
    const auto result = co_await std::move(call);
    co_return outcomeOf(result.success, result.error);
}

QCoro::Task<QString> describe(QCoro::Task<OffcloudUploadResult> call)
{
    const auto result = co_await std::move(call);
    co_return outcomeOf(result.success, result.error);
}

QCoro::Task<QString> describe(QCoro::Task<DebridUploadResult> call)
{
    const auto result = co_await std::move(call);
    co_return outcomeOf(result.success, result.error);
}

// An empty optional, as an upload by address gives when no key is found, becomes "none" instead of
// an outcome.
QCoro::Task<QString> describe(QCoro::Task<std::optional<AllDebridUploadResult>> call)
{
    const auto result = co_await std::move(call);
    if (!result)
        co_return QStringLiteral("none");
    co_return outcomeOf(result->success, result->error);
}

// The provider's status is converted through its integer value into DebridMagnetStatus, so
// statusName gives the same words, such as "ready" or "error", that the facade's results give.
QCoro::Task<QString> describe(QCoro::Task<std::optional<AllDebridStatusResult>> call)
{
    const auto result = co_await std::move(call);
    if (!result)
        co_return QStringLiteral("none");
    co_return statusName(DebridMagnetStatus(int(result->status)));
}

QCoro::Task<QString> describe(QCoro::Task<std::optional<OffcloudStatusResult>> call)
{
    const auto result = co_await std::move(call);
    if (!result)
        co_return QStringLiteral("none");
    co_return statusName(DebridMagnetStatus(int(result->status)));
}

// The facade result already holds a DebridMagnetStatus, so it goes to statusName without a
// conversion.
QCoro::Task<QString> describe(QCoro::Task<std::optional<DebridStatusResult>> call)
{
    const auto result = co_await std::move(call);
    if (!result)
        co_return QStringLiteral("none");
    co_return statusName(result->status);
}

// A scripted answer names the job it is about as ID.
QByteArray withId(QByteArray text, const QString &id)
{
    // Every "ID" is replaced, case sensitive, so a key such as 'requestId' is left alone; in
    // "{'id':ID}" the unquoted substitution makes the id a JSON number, while "{'id':'ID'}" keeps
    // it as text.
    return text.replace("ID", id.toUtf8());
}

// none matches the -1 statusNumber returns for a missing result; the other three are compared with
// int(status) of a present result.
constexpr int none = -1;
constexpr int processing = 0;
constexpr int ready = 1;
constexpr int failed = 2;

} // namespace

// Holds the servers, the backend, the shared user and the saved config and timings that every test
// function and data row uses.
class DebridTest : public QObject
{
    Q_OBJECT

private:
    // Backend the program signs in to and reads each user's settings record from.
    std::unique_ptr<PocketBaseFixture> m_backend;
    // Temporary directory for the files pickedFile writes and for the program's prefs.ini.
    QTemporaryDir m_dir;
    std::unique_ptr<AllDebridStandIn> m_allDebrid;
    std::unique_ptr<OffcloudStandIn> m_offcloud;
    // Serves the torrent for uploads by address and records its requests, so rows can check
    // whether a download happened and what headers it carried.
    std::unique_ptr<StandInServer> m_files;
    // Server that drops every connection; dropConnections sends both clients to it, and its
    // connection count proves a request was tried.
    std::unique_ptr<ClosingServer> m_closing;
    // Server built with Behaviour::hold, used by hangingServersFail so that requests go unanswered
    // until the client's inactivity timeout.
    std::unique_ptr<ClosingServer> m_holding;
    // Timings as they were at start, restored by cleanup after functions that lower
    // networkInactivityTimeout.
    Timings m_timings;
    // Created first in initTestCase so that it captures lines from the rest of setup as well as
    // from every test function.
    std::unique_ptr<LogCapture> m_wholeRun;
    AppConfig m_config;

    // Every client is built from this one SettingsService singleton, so it sees whatever user and
    // record the last sign-in set up.
    SettingsService &settings() { return SettingsService::instance(); }

    // The program's signed-in user for most rows: signing in is slow (password hashing), so one
    // user is kept and only its settings record changes between rows.
    PocketBaseFixture::TestUser m_user;
    // Empty until the first signInWith with a record creates the settings record; later rows
    // update that same record, so m_user keeps one record.
    QString m_settingsId;

    // The password sign-in is skipped when the auth store's model already has this user's id,
    // which makes repeated rows for m_user cheap.
    void signInTheProgram(const PocketBaseFixture::TestUser &user)
    {
        auto &pb = PocketBaseService::instance().pb();
        if (pb.authStore().model().id() != user.id)
            await(pb.collection(QStringLiteral("users")).authWithPassword(user.email, user.password));
    }

    // Signs the program in as a user whose settings record names `service` with `key` (a fresh
    // user without any record when `withRecord` is false).
    void signInWith(const QString &service, const QString &key, bool withRecord = true)
    {
        // withRecord false signs in as a user from createUser who has no settings record, so the
        // provider lookup finds nothing at all.
        if (!withRecord) {
            signInTheProgram(m_backend->createUser(QStringLiteral("norecord")));
            return;
        }
        // All four fields are written on create and on update, so the service name and key of an
        // earlier row never survive into this one.
        signInTheProgram(m_user);
        auto settings = PocketBaseService::instance().pb().collection(QStringLiteral("settings"));
        const QJsonObject fields{{QStringLiteral("owner"), m_user.id}, {QStringLiteral("maintenance_mode"), false},
            {QStringLiteral("debrid_service"), service}, {QStringLiteral("debrid_api_key"), key}};
        if (m_settingsId.isEmpty())
            m_settingsId = await(settings.create(fields)).id();
        else
            await(settings.update(m_settingsId, fields));
    }

    // Sends the clients to a server that drops every connection.
    void dropConnections()
    {
        // Only the two API bases change; the copy leaves m_config untouched, and init or cleanup
        // restores it.
        AppConfig config = m_config;
        config.allDebridApiBase = m_closing->baseUrl();
        QUrl offcloud = m_closing->baseUrl();
        offcloud.setPath(QStringLiteral("/api"));
        config.offcloudApiBase = offcloud;
        AppConfig::setCurrent(config);
    }

    // Writes torrentBytes into a file called name inside m_dir and returns its full path; the path
    // is returned even when the file cannot be opened for writing.
    QString pickedFile(const QString &name)
    {
        QFile file(m_dir.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(torrentBytes());
        return file.fileName();
    }

    // Sets the scene one row of the upload tables names, for the stand-in at `path`.
    template <typename StandIn> void applyScene(StandIn &standIn, const QString &path, const QString &scene)
    {
        using Failure = typename StandIn::Failure;
        if (scene == QLatin1String("server error"))
            standIn.fail(path, Failure::ServerError);
        else if (scene == QLatin1String("not json"))
            standIn.fail(path, Failure::NotJson);
        else if (scene == QLatin1String("missing fields"))
            standIn.fail(path, Failure::MissingFields);
        else if (scene == QLatin1String("slow"))
            standIn.fail(path, Failure::Slow, 600);
        else if (scene == QLatin1String("dropped"))
            dropConnections();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Capturing starts before any server or client is made, so setup logging is checked too.
        m_wholeRun = std::make_unique<LogCapture>();
        m_allDebrid = std::make_unique<AllDebridStandIn>();
        m_offcloud = std::make_unique<OffcloudStandIn>();
        m_files = std::make_unique<StandInServer>();
        m_closing = std::make_unique<ClosingServer>();
        // Both closing servers are left out of the listening check below, so only the three
        // answering servers are verified.
        m_holding = std::make_unique<ClosingServer>(ClosingServer::Behaviour::hold);
        // Saved before any function changes it, so cleanup can undo each lowered timeout.
        m_timings = Timings::current();
        QVERIFY(m_allDebrid->isListening() && m_offcloud->isListening() && m_files->isListening());

        m_backend = std::make_unique<PocketBaseFixture>();
        QVERIFY2(m_backend->start(), qPrintable(m_backend->error()));
        m_backend->serveTheProgram(m_dir.filePath(QStringLiteral("prefs.ini")));
        // Starts from whatever config the backend fixture installed and overrides only the four
        // provider addresses; the web bases are what file links and direct links are checked
        // against later.
        m_config = AppConfig::current();
        m_config.allDebridApiBase = m_allDebrid->apiBase();
        m_config.allDebridWebBase = m_allDebrid->webBase();
        m_config.offcloudApiBase = m_offcloud->apiBase();
        m_config.offcloudWebBase = m_offcloud->baseUrl();
        AppConfig::setCurrent(m_config);

        // Created once for the whole run; signInWith reuses it and only rewrites its settings
        // record between rows.
        m_user = m_backend->createUser(QStringLiteral("debrid"));
        // Only this path is routed, so the "missing torrent" row, which asks for gone.torrent,
        // gets no torrent back.
        m_files->route("GET", QStringLiteral("/api/files/media/r1x2y3/fixture_movie.torrent"),
            [](const RecordedRequest &) { return StandInResponse::bytes(torrentBytes(), "application/x-bittorrent"); });
    }

    void init()
    {
        AppConfig::setCurrent(m_config);
        m_allDebrid->reset();
        m_offcloud->reset();
        m_files->clearRequests();
        m_allDebrid->addKey(allDebridKey);
        m_offcloud->addKey(offcloudKey);
    }

    // Runs after every row, including failed ones, so a lowered timeout or redirected API base
    // never leaks into the next row.
    void cleanup()
    {
        AppConfig::setCurrent(m_config);
        Timings::setCurrent(m_timings);
    }

    // displayName gives the capitalised provider name, while settingsName gives the lower-case
    // word stored in the settings record's debrid_service field, as signInWith writes it.
    void typesNameTheProviders()
    {
        QCOMPARE(displayName(DebridService::alldebrid), QStringLiteral("AllDebrid"));
        QCOMPARE(displayName(DebridService::offcloud), QStringLiteral("Offcloud"));
        QCOMPARE(settingsName(DebridService::alldebrid), QStringLiteral("alldebrid"));
        QCOMPARE(settingsName(DebridService::offcloud), QStringLiteral("offcloud"));
    }

    // ---- AllDebrid -------------------------------------------------------------------------

    void allDebridUploadsOnTheWire_data()
    {
        // Magnet rows expect no file name; the picked file keeps the name it was picked under, and
        // the address row takes fixture_movie.torrent from the last path segment of the download
        // address.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expectedFileName");
        QTest::newRow("magnet with + and &") << "magnet" << trickyMagnet << "";
        QTest::newRow("magnet with accents")
            << "magnet" << QStringLiteral("magnet:?xt=urn:btih:abc&dn=Amélie 2001") << "";
        QTest::newRow("picked file") << "file"
                                     << "Mon Film (2010).torrent"
                                     << "Mon Film (2010).torrent";
        QTest::newRow("file by address") << "address"
                                         << "/api/files/media/r1x2y3/fixture_movie.torrent"
                                         << "fixture_movie.torrent";
    }

    void allDebridUploadsOnTheWire()
    {
        QFETCH(QString, operation);
        QFETCH(QString, value);
        QFETCH(QString, expectedFileName);
        signInWith(QStringLiteral("alldebrid"), allDebridKey);
        AllDebridService client(settings());

        std::optional<AllDebridUploadResult> result;
        // An upload by address first downloads the torrent from m_files and then sends it as a
        // file, which is why it shares the file row's checks.
        if (operation == QLatin1String("magnet"))
            result = await(client.uploadMagnet(value));
        else if (operation == QLatin1String("file"))
            result = await(client.uploadTorrentFile(PickedFile{value, torrentBytes().size(), pickedFile(value)}));
        else
            result = await(client.uploadTorrent(m_files->baseUrl().toString() + value));

        QVERIFY(result);
        QVERIFY2(result->success, qPrintable(result->error.value_or(QString())));
        // An accepted upload must come back with an id that reads as a positive integer.
        QVERIFY(result->id && result->id->toLongLong() > 0);
        QCOMPARE(m_allDebrid->requests().size(), 1);
        const RecordedRequest sent = m_allDebrid->requests().first();
        QCOMPARE(sent.method, QByteArray("POST"));
        // The key travels in a Bearer Authorization header on every upload.
        QCOMPARE(sent.header("Authorization"), "Bearer " + allDebridKey.toUtf8());
        if (operation == QLatin1String("magnet")) {
            QCOMPARE(sent.path, QStringLiteral("/v4/magnet/upload"));
            QCOMPARE(sent.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
            const QList<QPair<QString, QString>> expected{{QStringLiteral("magnets[]"), value}};
            // The decoded form must equal the raw magnet exactly, so a + that came back as a space
            // or a lost & or %28 would fail; the accented row checks the same for non-ASCII text.
            QCOMPARE(FormData::fields(sent), expected);
        } else {
            QCOMPARE(sent.path, QStringLiteral("/v4/magnet/upload/file"));
            // Both file and address uploads are multipart, with one part named files[] that holds
            // the whole torrent.
            QVERIFY(FormData::isMultipart(sent));
            const auto parts = m_allDebrid->uploadedParts();
            QCOMPARE(parts.size(), 1);
            QCOMPARE(parts.first().name, QStringLiteral("files[]"));
            QCOMPARE(parts.first().fileName, expectedFileName);
            QCOMPARE(parts.first().data, torrentBytes());
        }
        if (operation == QLatin1String("address")) {
            // One download from m_files, and no Authorization header on it, so the key never goes
            // to the host the torrent is fetched from.
            QCOMPARE(m_files->requests().size(), 1);
            QVERIFY(!m_files->requests().first().hasHeader("Authorization"));
        }
    }

    void allDebridUploadAnswers_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QString>("magnet");
        QTest::addColumn<bool>("success");
        // Beyond the prefix, the row also demands more text after it, so "*" alone means any
        // non-empty error.
        QTest::addColumn<QString>("error"); // a trailing '*' matches the beginning only
        QTest::addColumn<int>("requests");

        // A well-formed magnet, so only the scene decides the outcome of the row.
        const QString good = QStringLiteral("magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567");
        const QString http500 = QStringLiteral(
            "HTTP 500: {\"error\":{\"code\":\"INTERNAL\",\"message\":\"Internal server error\"},\"status\":\"error\"}");
        const QString badKey = QStringLiteral("HTTP 401: {\"error\":{\"code\":\"AUTH_BAD_APIKEY\",\"message\":\"The "
                                              "auth apikey is invalid\"},\"status\":\"error\"}");
        const QStringList operations{QStringLiteral("magnet"), QStringLiteral("file"), QStringLiteral("address")};
        // Every scene runs for each of the three upload kinds, so each error path is checked on
        // the magnet, file and address routes alike.
        for (const auto &operation : operations) {
            const QByteArray op = operation.toUtf8();
            QTest::newRow(op + ": accepted") << operation << "" << good << true << "" << 1;
            QTest::newRow(op + ": slow answer") << operation << "slow" << good << true << "" << 1;
            QTest::newRow(op + ": HTTP 500") << operation << "server error" << good << false << http500 << 1;
            QTest::newRow(op + ": body not JSON") << operation << "not json" << good << false << "Invalid JSON: *" << 1;
            QTest::newRow(op + ": success without data fields")
                << operation << "missing fields" << good << false << "Invalid response format" << 1;
            QTest::newRow(op + ": dropped connection") << operation << "dropped" << good << false << "*" << 0;
            QTest::newRow(op + ": key the service rejects") << operation << "wrong key" << good << false << badKey << 1;
            // Without a usable key the client must not send anything, so these rows expect zero
            // requests and the fixed text "API key not found".
            QTest::newRow(op + ": no key") << operation << "no key" << good << false << "API key not found" << 0;
            QTest::newRow(op + ": key stored for Offcloud")
                << operation << "offcloud named" << good << false << "API key not found" << 0;
            // " Offcloud " with spaces and a capital still counts as naming Offcloud here, so the
            // AllDebrid client finds no key for itself.
            QTest::newRow(op + ": key stored for Offcloud, name padded")
                << operation << "offcloud named, padded" << good << false << "API key not found" << 0;
        }
        QTest::newRow("magnet: rejected magnet") << "magnet"
                                                 << ""
                                                 << "not a magnet" << false << "Invalid response format" << 1;
        QTest::newRow("magnet: answer status error") << "magnet"
                                                     << ""
                                                     << "" << false << "Invalid response format" << 1;
        QTest::newRow("address: torrent not found")
            << "address"
            << "missing torrent" << good << false << "Failed to download torrent file" << 0;
    }

    void allDebridUploadAnswers()
    {
        QFETCH(QString, operation);
        QFETCH(QString, scene);
        QFETCH(QString, magnet);
        QFETCH(bool, success);
        QFETCH(QString, error);
        QFETCH(int, requests);

        if (scene == QLatin1String("no key"))
            signInWith(QStringLiteral("alldebrid"), QString());
        else if (scene == QLatin1String("offcloud named"))
            signInWith(QStringLiteral("offcloud"), allDebridKey);
        else if (scene == QLatin1String("offcloud named, padded"))
            signInWith(QStringLiteral(" Offcloud "), allDebridKey);
        else if (scene == QLatin1String("wrong key"))
            signInWith(QStringLiteral("alldebrid"), QStringLiteral("not-a-known-key"));
        else
            signInWith(QStringLiteral("alldebrid"), allDebridKey);
        // Uploads of a file and by address both go to the file path, so one failure script covers
        // both.
        const QString path = operation == QLatin1String("magnet") ? QStringLiteral("/v4/magnet/upload")
                                                                  : QStringLiteral("/v4/magnet/upload/file");
        applyScene(*m_allDebrid, path, scene);
        const QString torrentPath = scene == QLatin1String("missing torrent")
            ? QStringLiteral("/api/files/media/r1x2y3/gone.torrent")
            : QStringLiteral("/api/files/media/r1x2y3/fixture_movie.torrent");

        // Recorded before the call, so only connections this row made count as proof that the
        // dropped request was tried.
        const int droppedBefore = m_closing->connections();
        AllDebridService client(settings());
        std::optional<AllDebridUploadResult> result;
        if (operation == QLatin1String("magnet"))
            result = await(client.uploadMagnet(magnet));
        else if (operation == QLatin1String("file"))
            result = await(client.uploadTorrentFile(
                PickedFile{QStringLiteral("a.torrent"), 0, pickedFile(QStringLiteral("a.torrent"))}));
        else
            result = await(client.uploadTorrent(m_files->baseUrl().toString() + torrentPath));

        QCOMPARE(m_allDebrid->requests().size(), requests);
        if (scene == QLatin1String("dropped"))
            QVERIFY(m_closing->connections() > droppedBefore);
        // An upload by address without a key gives no result at all, and the check below shows the
        // torrent was never downloaded either.
        if (operation == QLatin1String("address")
            && (scene == QLatin1String("no key") || scene.startsWith(QLatin1String("offcloud named")))) {
            QVERIFY(!result); // an upload by address without a key gives nothing at all
            QCOMPARE(m_files->requests().size(), 0);
            return;
        }
        QVERIFY(result);
        QCOMPARE(result->success, success);
        if (success) {
            QVERIFY(result->id.has_value());
            QVERIFY(!result->error.has_value());
            return;
        }
        QVERIFY(!result->id.has_value());
        QVERIFY(result->error.has_value());
        // For "Invalid JSON: *" the prefix is the 14 characters "Invalid JSON: ", and the error
        // must be longer than 14, so a parser message has to follow it.
        if (error.endsWith(QLatin1Char('*')))
            QVERIFY2(result->error->startsWith(error.chopped(1)) && result->error->size() > error.size() - 1,
                qPrintable(*result->error));
        else
            QCOMPARE(*result->error, error);
        QVERIFY(!result->error->contains(allDebridKey));
        QVERIFY2(!result->error->contains(QLatin1String("http://")), qPrintable(*result->error));
    }

    // Both upload kinds read their id from the first entry of the answer's list, so every id shape
    // is tried on each kind.
    void allDebridUploadIds_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("entry"); // the first entry the upload answer lists
        QTest::addColumn<QString>("id"); // empty: "Invalid response format"

        const QStringList operations{QStringLiteral("magnet"), QStringLiteral("file")};
        for (const auto &operation : operations) {
            const QByteArray op = operation.toUtf8();
            // 9007199254740993 is 2^53 + 1, which a double cannot hold; read through a double it
            // would turn into ...992, so the row checks that the id keeps its exact digits.
            QTest::newRow(op + ": integer beyond 2^53") << operation << json("{'id':9007199254740993}")
                                                        << "9007199254740993";
            QTest::newRow(op + ": text") << operation << json("{'id':'a1b2'}") << "a1b2";
            QTest::newRow(op + ": null") << operation << json("{'id':null}") << "";
            QTest::newRow(op + ": empty text") << operation << json("{'id':''}") << "";
            QTest::newRow(op + ": fraction") << operation << json("{'id':12.5}") << "";
            // 1e20 is above the largest 64-bit integer, so it cannot be read as an integer id and
            // counts as no id.
            QTest::newRow(op + ": out of range") << operation << json("{'id':1e20}") << "";
            QTest::newRow(op + ": boolean") << operation << json("{'id':true}") << "";
            QTest::newRow(op + ": rejected entry")
                << operation << json("{'error':{'code':'MAGNET_INVALID_URI','message':'This magnet is not valid'}}")
                << "";
        }
    }

    // The answer is built as {"status":"success","data":{"magnets":[entry]}}, or with "files" for
    // a file upload, so only the entry varies between rows.
    void allDebridUploadIds()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, entry);
        QFETCH(QString, id);
        signInWith(QStringLiteral("alldebrid"), allDebridKey);
        const bool magnet = operation == QLatin1String("magnet");
        const QByteArray list = magnet ? "magnets" : "files";
        m_allDebrid->setAnswer(magnet ? QStringLiteral("/v4/magnet/upload") : QStringLiteral("/v4/magnet/upload/file"),
            "{\"status\":\"success\",\"data\":{\"" + list + "\":[" + entry + "]}}");

        AllDebridService client(settings());
        AllDebridUploadResult result;
        if (magnet)
            result = await(client.uploadMagnet(trickyMagnet));
        else
            result = await(client.uploadTorrentFile(
                PickedFile{QStringLiteral("i.torrent"), 0, pickedFile(QStringLiteral("i.torrent"))}));
        // The whole result struct is compared, in the order id, success, error, so a failure must
        // carry no id and a success no error.
        if (id.isEmpty())
            QCOMPARE(result, (AllDebridUploadResult{std::nullopt, false, QStringLiteral("Invalid response format")}));
        else
            QCOMPARE(result, (AllDebridUploadResult{id, true, std::nullopt}));
    }

    void allDebridJobState_data()
    {
        QTest::addColumn<QByteArray>("magnets"); // "" leaves the stand-in's own status answer
        QTest::addColumn<QByteArray>("files"); // "" leaves the stand-in's own files answer
        QTest::addColumn<int>("runningChecks");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("scene");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("link");
        QTest::addColumn<int>("requests");

        const QByteArray own;
        QTest::newRow("cached job") << own << own << 0 << false << "" << ready << "*" << 2;
        QTest::newRow("running job") << own << own << 2 << false << "" << processing << "" << 1;
        QTest::newRow("failed job") << own << own << 0 << true << "" << failed << "" << 1;
        QTest::newRow("slow answer") << own << own << 0 << false << "slow" << ready << "*" << 2;
        // With a list, only the first entry decides, so a ready entry ahead of a queued one gives
        // ready.
        QTest::newRow("list, first ready") << json("[{'statusCode':4},{'statusCode':0}]") << own << 0 << false << ""
                                           << ready << "*" << 2;
        QTest::newRow("one object") << json("{'statusCode':4,'filename':'a'}") << own << 0 << false << "" << ready
                                    << "*" << 2;
        QTest::newRow("first file of the tree")
            << own
            << json("[{'id':ID,'files':[{'n':'Pack','e':[{'n':'a.mkv','s':1,'l':'https://h/f/1'}]},"
                    "{'n':'b.mkv','s':2,'l':'https://h/f/2'}]}]")
            << 0 << false << "" << ready << "https://h/f/1" << 2;
        QTest::newRow("id given as text") << own << json("[{'id':'ID','files':[{'n':'a.mkv','l':'https://h/f/7'}]}]")
                                          << 0 << false << "" << ready << "https://h/f/7" << 2;
        // An empty list or a bare value gives no result at all rather than failed, and the files
        // call is never made.
        QTest::newRow("empty list") << json("[]") << own << 0 << false << "" << none << "" << 1;
        QTest::newRow("neither list nor object") << json("'ready'") << own << 0 << false << "" << none << "" << 1;
        // These rows read statusCode 4, but when the files call cannot give a first file with a
        // link for this job, the state becomes failed.
        QTest::newRow("4, empty file tree") << own << json("[{'id':ID,'files':[]}]") << 0 << false << "" << failed
                                            << "" << 2;
        QTest::newRow("4, first file without link")
            << own << json("[{'id':ID,'files':[{'n':'a.mkv','s':1},{'n':'b.mkv','l':'https://h/f/2'}]}]") << 0
            << false << "" << failed << "" << 2;
        // The files answer names job 1, not the job asked about, so its link is not taken.
        QTest::newRow("4, files of another job")
            << own << json("[{'id':1,'files':[{'n':'a.mkv','l':'https://h/f/1'}]}]") << 0 << false << "" << failed
            << "" << 2;
        QTest::newRow("4, files entry with an error")
            << own << json("[{'id':ID,'error':{'code':'MAGNET_NOT_READY','message':'Not ready'}}]") << 0 << false
            << "" << failed << "" << 2;
        QTest::newRow("4, files call fails") << own << own << 0 << false << "files server error" << failed << "" << 2;
        // Codes 0 to 3 read as processing, while 5 and 11 read as failed; only 4 leads to the
        // files call.
        QTest::newRow("0 queued") << json("{'statusCode':0}") << own << 0 << false << "" << processing << "" << 1;
        QTest::newRow("1 downloading") << json("{'statusCode':1}") << own << 0 << false << "" << processing << "" << 1;
        QTest::newRow("2 compressing") << json("{'statusCode':2}") << own << 0 << false << "" << processing << ""
                                       << 1;
        QTest::newRow("3 uploading") << json("{'statusCode':3}") << own << 0 << false << "" << processing << "" << 1;
        QTest::newRow("5 upload fail") << json("{'statusCode':5}") << own << 0 << false << "" << failed << "" << 1;
        QTest::newRow("11 error") << json("{'statusCode':11}") << own << 0 << false << "" << failed << "" << 1;
        // A missing code, a fraction, a huge number, a negative number or the code as text all
        // read as failed rather than as any known state.
        QTest::newRow("no statusCode") << json("{'filename':'a'}") << own << 0 << false << "" << failed << "" << 1;
        QTest::newRow("statusCode 4.5") << json("{'statusCode':4.5}") << own << 0 << false << "" << failed << "" << 1;
        QTest::newRow("statusCode 1e20") << json("{'statusCode':1e20}") << own << 0 << false << "" << failed << ""
                                         << 1;
        QTest::newRow("statusCode -1") << json("{'statusCode':-1}") << own << 0 << false << "" << failed << "" << 1;
        QTest::newRow("statusCode as text") << json("{'statusCode':'4'}") << own << 0 << false << "" << failed << ""
                                            << 1;
        QTest::newRow("HTTP 500") << own << own << 0 << false << "server error" << failed << "" << 1;
        QTest::newRow("body not JSON") << own << own << 0 << false << "not json" << failed << "" << 1;
        // A success answer without a magnets field gives no result, while a server error, a body
        // that is not JSON or a dropped connection gives failed.
        QTest::newRow("success without magnets") << own << own << 0 << false << "missing fields" << none << "" << 1;
        QTest::newRow("dropped connection") << own << own << 0 << false << "dropped" << failed << "" << 0;
        QTest::newRow("job of another key") << own << own << 0 << false << "other key" << failed << "" << 1;
        // Without a key no request is sent and there is no result.
        QTest::newRow("no key") << own << own << 0 << false << "no key" << none << "" << 0;
    }

    void allDebridJobState()
    {
        QFETCH(QByteArray, magnets);
        QFETCH(QByteArray, files);
        QFETCH(int, runningChecks);
        QFETCH(bool, fails);
        QFETCH(QString, scene);
        QFETCH(int, expected);
        QFETCH(QString, link);
        QFETCH(int, requests);

        // "no key" signs in with an empty key; every other row uses the real one.
        signInWith(QStringLiteral("alldebrid"), scene == QLatin1String("no key") ? QString() : allDebridKey);
        AllDebridStandIn::JobScript script;
        script.runningChecks = runningChecks;
        script.fails = fails;
        const QString owner = scene == QLatin1String("other key") ? QStringLiteral("someone-else") : allDebridKey;
        const QString id = m_allDebrid->addJob(owner, script);
        if (!magnets.isEmpty())
            m_allDebrid->setMagnetsAnswer(id, jsonValue(magnets));
        if (!files.isEmpty())
            m_allDebrid->setFilesAnswer(id, jsonValue(withId(files, id)));
        // "files server error" breaks only the files call, so the status call succeeds and reports
        // 4 first; every other scene is scripted on the status call.
        if (scene == QLatin1String("files server error"))
            applyScene(*m_allDebrid, QStringLiteral("/v4/magnet/files"), QStringLiteral("server error"));
        else
            applyScene(*m_allDebrid, QStringLiteral("/v4.1/magnet/status"), scene);

        AllDebridService client(settings());
        const auto result = await(client.checkMagnetStatus(id));
        QCOMPARE(statusNumber(result), expected);
        if (result) {
            // A present result echoes the id it was asked about.
            QCOMPARE(result->id, id);
            if (link == QLatin1String("*"))
                QVERIFY(result->link
                    && result->link->startsWith(m_allDebrid->webBase().toString() + QStringLiteral("/f/")));
            else
                QCOMPARE(result->link.value_or(QString()), link);
        }
        const auto sent = m_allDebrid->requests();
        QCOMPARE(sent.size(), requests);
        // Both calls are POSTs with the Bearer key and a form body, whatever the outcome.
        for (const auto &request : sent) {
            QCOMPARE(request.method, QByteArray("POST"));
            QCOMPARE(request.header("Authorization"), "Bearer " + allDebridKey.toUtf8());
            QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        }
        if (requests == 0)
            return;
        // The first call goes to the v4.1 status path with a single id field; the files call sends
        // the same id as id[].
        QCOMPARE(sent.first().path, QStringLiteral("/v4.1/magnet/status"));
        QCOMPARE(FormData::fields(sent.first()), (QList<QPair<QString, QString>>{{QStringLiteral("id"), id}}));
        if (requests == 2) {
            QCOMPARE(sent.at(1).path, QStringLiteral("/v4/magnet/files"));
            QCOMPARE(FormData::fields(sent.at(1)), (QList<QPair<QString, QString>>{{QStringLiteral("id[]"), id}}));
        }
    }

    // The retired status call answers as the service does, so a client that still asks it fails.
    void allDebridRetiredStatusCall()
    {
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(m_allDebrid->apiBase().toString() + QStringLiteral("/v4/magnet/status")));
        request.setRawHeader("Authorization", "Bearer " + allDebridKey.toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        const QString id = m_allDebrid->addJob(allDebridKey, AllDebridStandIn::JobScript());
        // The unique_ptr owns the reply, so it is deleted when the function returns.
        std::unique_ptr<QNetworkReply> reply(network.post(request, "id=" + id.toUtf8()));
        // QTRY_VERIFY keeps the event loop running until the reply finishes, failing after its
        // default five seconds.
        QTRY_VERIFY(reply->isFinished());
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        // The older path answers with an error status and the code DISCONTINUED, which the client
        // would read as a failure.
        QCOMPARE(answer.value(QLatin1String("status")).toString(), QStringLiteral("error"));
        QCOMPARE(answer.value(QLatin1String("error")).toObject().value(QLatin1String("code")).toString(),
            QStringLiteral("DISCONTINUED"));
    }

    // With runningChecks set to 3, the job created by the upload reports processing on checks one
    // to three and ready on the fourth, so the loop of four checks sees exactly that sequence.
    void allDebridJobRunsToReady()
    {
        signInWith(QStringLiteral("alldebrid"), allDebridKey);
        AllDebridStandIn::JobScript script;
        script.runningChecks = 3;
        m_allDebrid->scriptJobs(script);
        AllDebridService client(settings());
        const auto upload = await(client.uploadMagnet(trickyMagnet));
        QVERIFY(upload.success);
        QList<int> seen;
        for (int check = 0; check < 4; ++check)
            seen.append(statusNumber(await(client.checkMagnetStatus(*upload.id))));
        QCOMPARE(seen, (QList<int>{processing, processing, processing, ready}));
    }

    // The name comes from the status answer and the file list from the files call; a "*" link
    // accepts any link under the web base /f/.
    void allDebridTorrentInfo_data()
    {
        QTest::addColumn<QByteArray>("magnets");
        QTest::addColumn<QByteArray>("files");
        QTest::addColumn<QString>("scene");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<UnifiedFile>>("expectedFiles");
        QTest::addColumn<int>("requests");

        const QByteArray own;
        const QList<UnifiedFile> noFiles;
        QTest::newRow("ready job of the stand-in")
            << own << own << "" << true << "Fixture.Movie.2010.1080p.BluRay"
            << QList<UnifiedFile>{
                   {QStringLiteral("Fixture.Movie.2010.1080p.BluRay.mkv"), QStringLiteral("*"), 1572864000}}
            << 2;
        // Folders are flattened depth first and in order: e1.mkv, then e1.srt from the nested Subs
        // folder, then the top-level nfo.txt.
        QTest::newRow("folders flattened, in order")
            << own
            << json("[{'id':ID,'files':[{'n':'Pack','e':[{'n':'e1.mkv','s':700,'l':'https://h/f/1'},"
                    "{'n':'Subs','e':[{'n':'e1.srt','s':2,'l':'https://h/f/2'}]}]},{'n':'nfo.txt','s':1,'l':'https://h/f/3'}]}]")
            << "" << true << "Fixture.Movie.2010.1080p.BluRay"
            << QList<UnifiedFile>{{QStringLiteral("e1.mkv"), QStringLiteral("https://h/f/1"), 700},
                   {QStringLiteral("e1.srt"), QStringLiteral("https://h/f/2"), 2},
                   {QStringLiteral("nfo.txt"), QStringLiteral("https://h/f/3"), 1}}
            << 2;
        // An empty entry becomes a file called "Unknown" with no link and size 0, and the size
        // 1e300, out of range, is read as 0 too.
        QTest::newRow("gaps filled, sizes out of range read as 0")
            << own << json("[{'id':ID,'files':[{'n':'b.mkv','l':'https://h/f/b','s':2},{},{'n':'c','s':1e300}]}]")
            << "" << true << "Fixture.Movie.2010.1080p.BluRay"
            << QList<UnifiedFile>{{QStringLiteral("b.mkv"), QStringLiteral("https://h/f/b"), 2},
                   {QStringLiteral("Unknown"), QString(), 0}, {QStringLiteral("c"), QString(), 0}}
            << 2;
        // A job that is not ready gets its name but no files call, so the list of files is present
        // and empty and only one request is made.
        QTest::newRow("running job: no files yet")
            << json("{'filename':'Show.S01','statusCode':1}") << own << "" << true << "Show.S01" << noFiles << 1;
        QTest::newRow("failed job: no files") << json("[{'filename':'Show.S01','statusCode':5}]") << own << "" << true
                                              << "Show.S01" << noFiles << 1;
        // A missing filename gives the name "Unknown", while the files call still fills in the
        // file list.
        QTest::newRow("no name") << json("{'statusCode':4}") << own << "" << true << "Unknown"
                                 << QList<UnifiedFile>{{QStringLiteral("Fixture.Movie.2010.1080p.BluRay.mkv"),
                                        QStringLiteral("*"), 1572864000}}
                                 << 2;
        // When the files call gives an error entry or fails, no info is returned at all, even
        // though the status call succeeded.
        QTest::newRow("files entry with an error")
            << own << json("[{'id':ID,'error':{'code':'MAGNET_NOT_READY','message':'Not ready'}}]") << "" << false
            << "" << noFiles << 2;
        QTest::newRow("files call fails") << own << own << "files server error" << false << "" << noFiles << 2;
        QTest::newRow("empty list") << json("[]") << own << "" << false << "" << noFiles << 1;
        QTest::newRow("neither list nor object") << json("7") << own << "" << false << "" << noFiles << 1;
        QTest::newRow("HTTP 500") << own << own << "server error" << false << "" << noFiles << 1;
        QTest::newRow("body not JSON") << own << own << "not json" << false << "" << noFiles << 1;
        QTest::newRow("success without magnets") << own << own << "missing fields" << false << "" << noFiles << 1;
        QTest::newRow("dropped connection") << own << own << "dropped" << false << "" << noFiles << 0;
        QTest::newRow("no key") << own << own << "no key" << false << "" << noFiles << 0;
    }

    // Each row checks the name and the flattened file list that getTorrentInfo builds from the
    // status and files answers, and how many calls it made.
    void allDebridTorrentInfo()
    {
        QFETCH(QByteArray, magnets);
        QFETCH(QByteArray, files);
        QFETCH(QString, scene);
        QFETCH(bool, found);
        QFETCH(QString, name);
        QFETCH(QList<UnifiedFile>, expectedFiles);
        QFETCH(int, requests);

        signInWith(QStringLiteral("alldebrid"), scene == QLatin1String("no key") ? QString() : allDebridKey);
        const QString id = m_allDebrid->addJob(allDebridKey, AllDebridStandIn::JobScript());
        if (!magnets.isEmpty())
            m_allDebrid->setMagnetsAnswer(id, jsonValue(magnets));
        if (!files.isEmpty())
            m_allDebrid->setFilesAnswer(id, jsonValue(withId(files, id)));
        if (scene == QLatin1String("files server error"))
            applyScene(*m_allDebrid, QStringLiteral("/v4/magnet/files"), QStringLiteral("server error"));
        else
            applyScene(*m_allDebrid, QStringLiteral("/v4.1/magnet/status"), scene);

        AllDebridService client(settings());
        const auto info = await(client.getTorrentInfo(id));
        // Rows where found is false also check the request count, so a failure cannot come from a
        // call that was never made.
        QCOMPARE(info.has_value(), found);
        QCOMPARE(m_allDebrid->requests().size(), requests);
        if (!info)
            return;
        QCOMPARE(info->name, name);
        // An AllDebrid info always carries a list, empty for jobs that are not ready; the Offcloud
        // info, checked further down, carries none.
        QVERIFY(info->links.has_value());
        QCOMPARE(info->links->size(), expectedFiles.size());
        for (int i = 0; i < expectedFiles.size(); ++i) {
            QCOMPARE(info->links->at(i).filename, expectedFiles.at(i).filename);
            QCOMPARE(info->links->at(i).size, expectedFiles.at(i).size);
            if (expectedFiles.at(i).link == QLatin1String("*"))
                QVERIFY(info->links->at(i).link.startsWith(m_allDebrid->webBase().toString() + QStringLiteral("/f/")));
            else
                QCOMPARE(info->links->at(i).link, expectedFiles.at(i).link);
        }
    }

    // An empty link column means the link is taken from a ready job's first file; "delayed"
    // scripts an answer whose link is empty and comes with a delay id.
    void allDebridUnlock_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<bool>("unlocked");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("link");
        QTest::newRow("file link of a ready job") << "" << true << 1 << "";
        QTest::newRow("slow answer") << "slow" << true << 1 << "";
        QTest::newRow("link the service does not know")
            << "" << false << 1 << "https://alldebrid.stand-in.test/f/nothing";
        QTest::newRow("HTTP 500") << "server error" << false << 1 << "";
        QTest::newRow("body not JSON") << "not json" << false << 1 << "";
        QTest::newRow("success without link") << "missing fields" << false << 1 << "";
        QTest::newRow("delayed link") << "delayed" << false << 1 << "";
        QTest::newRow("dropped connection") << "dropped" << false << 0 << "";
        QTest::newRow("no key") << "no key" << false << 0 << "";
    }

    // Each row unlocks a file link and checks that the direct link comes back and how the key was
    // sent.
    void allDebridUnlock()
    {
        QFETCH(QString, scene);
        QFETCH(bool, unlocked);
        QFETCH(int, requests);
        QFETCH(QString, link);

        signInWith(QStringLiteral("alldebrid"), scene == QLatin1String("no key") ? QString() : allDebridKey);
        AllDebridService client(settings());
        // The link comes from the job's first file; when that lookup fails, as in the "no key"
        // row, an address is built by hand so the unlock call still has a link to send.
        if (link.isEmpty()) {
            const QString id = m_allDebrid->addJob(allDebridKey, AllDebridStandIn::JobScript());
            const auto info = await(client.getTorrentInfo(id));
            if (info)
                link = info->links->first().link;
            else
                link = m_allDebrid->webBase().toString() + QStringLiteral("/f/") + id + QStringLiteral("x0");
            // The requests of the lookup are cleared, so only the unlock request is counted below.
            m_allDebrid->clearRequests();
        }
        applyScene(*m_allDebrid, QStringLiteral("/v4/link/unlock"), scene);
        // A link the service still has to fetch from its host comes back empty, with the id of the wait.
        if (scene == QLatin1String("delayed"))
            m_allDebrid->setAnswer(
                QStringLiteral("/v4/link/unlock"), json("{'status':'success','data':{'link':'','delayed':4242}}"));

        // A delayed answer has an empty link, and the expected outcome for it is no direct link.
        const auto direct = await(client.unlockStreamingUrl(link));
        QCOMPARE(direct.has_value(), unlocked);
        if (direct) {
            QCOMPARE(*direct, m_allDebrid->directLinkFor(link));
            QVERIFY(direct->startsWith(m_allDebrid->baseUrl().toString() + QStringLiteral("/dl/")));
        }
        QCOMPARE(m_allDebrid->requests().size(), requests);
        if (requests == 0)
            return;
        const RecordedRequest sent = m_allDebrid->requests().first();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.path, QStringLiteral("/v4/link/unlock"));
        // Unlike uploads and state checks, unlocking sends no Authorization header; the key goes
        // in the apikey form field, between agent and link, in that order.
        QVERIFY(!sent.hasHeader("Authorization"));
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        const QList<QPair<QString, QString>> expected{{QStringLiteral("agent"), QStringLiteral("Zerlith")},
            {QStringLiteral("apikey"), allDebridKey}, {QStringLiteral("link"), link}};
        QCOMPARE(FormData::fields(sent), expected);
    }

    // ---- Offcloud --------------------------------------------------------------------------

    void offcloudUploadsOnTheWire_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("value");
        QTest::newRow("magnet with + and &") << "magnet" << trickyMagnet;
        QTest::newRow("address of a stored torrent")
            << "address"
            << "http://127.0.0.1:8090/api/files/media/r1x2y3/a+b%20c.torrent?token=";
        QTest::newRow("picked file") << "file"
                                     << "Série S01 (FR).torrent";
    }

    // Each row sends one upload and checks that the key went only as a query parameter and that
    // the body carries the magnet, the address or the file.
    void offcloudUploadsOnTheWire()
    {
        QFETCH(QString, operation);
        QFETCH(QString, value);
        signInWith(QStringLiteral("offcloud"), offcloudKey);
        OffcloudService client(settings());

        OffcloudUploadResult result;
        if (operation == QLatin1String("magnet"))
            result = await(client.uploadMagnet(value));
        else if (operation == QLatin1String("address"))
            result = await(client.uploadTorrent(value));
        else
            result = await(client.uploadTorrentFile(PickedFile{value, torrentBytes().size(), pickedFile(value)}));

        QVERIFY2(result.success, qPrintable(result.error.value_or(QString())));
        QCOMPARE(result.requestId.value_or(QString()).size(), 24);
        QCOMPARE(m_offcloud->requests().size(), 1);
        const RecordedRequest sent = m_offcloud->requests().first();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.path, QStringLiteral("/api/cloud"));
        // The key is the one query item, decoded for the comparison, and no Authorization header
        // is sent.
        QCOMPARE(sent.query.queryItemValue(QStringLiteral("key"), QUrl::FullyDecoded), offcloudKey);
        QCOMPARE(sent.query.queryItems().size(), 1);
        QVERIFY(!sent.hasHeader("Authorization"));
        // A picked file goes as a multipart upload with one part named url holding the file name
        // and the whole torrent.
        if (operation == QLatin1String("file")) {
            QVERIFY(FormData::isMultipart(sent));
            const auto parts = m_offcloud->uploadedParts();
            QCOMPARE(parts.size(), 1);
            QCOMPARE(parts.first().name, QStringLiteral("url"));
            QCOMPARE(parts.first().fileName, value);
            QCOMPARE(parts.first().data, torrentBytes());
        } else {
            // Magnets and addresses go as a form with a single url field equal to the value given,
            // so the address is sent, not fetched and re-uploaded.
            QCOMPARE(sent.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
            const QList<QPair<QString, QString>> expected{{QStringLiteral("url"), value}};
            QCOMPARE(FormData::fields(sent), expected);
        }
    }

    void offcloudUploadAnswers_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QByteArray>("answer"); // set as the stand-in's answer when given
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("result"); // the id, or the error; a trailing '*' matches the beginning
        QTest::addColumn<int>("requests");

        const QStringList operations{QStringLiteral("magnet"), QStringLiteral("address"), QStringLiteral("file")};
        for (const auto &operation : operations) {
            const QByteArray op = operation.toUtf8();
            QTest::newRow(op + ": accepted") << operation << "" << QByteArray() << true << "5f*" << 1;
            QTest::newRow(op + ": slow answer") << operation << "slow" << QByteArray() << true << "5f*" << 1;
            QTest::newRow(op + ": HTTP 500") << operation << "server error" << QByteArray() << false
                                             << "HTTP 500: {\"error\":\"Internal server error\"}" << 1;
            QTest::newRow(op + ": body not JSON")
                << operation << "not json" << QByteArray() << false << "Invalid JSON: *" << 1;
            QTest::newRow(op + ": answer without fields")
                << operation << "missing fields" << QByteArray() << false << "Invalid response format" << 1;
            // When an answer has both an error and a requestId, the error wins and no id is
            // returned.
            QTest::newRow(op + ": error and requestId")
                << operation << "" << json("{'requestId':'5f00aa','error':'Cloud is full'}") << false << "Cloud is full"
                << 1;
            // A numeric error is turned into text: 42 gives "42" and -1e300 gives "-1e+300".
            QTest::newRow(op + ": numeric error") << operation << "" << json("{'error':42}") << false << "42" << 1;
            QTest::newRow(op + ": numeric error out of range")
                << operation << "" << json("{'error':-1e300}") << false << "-1e+300" << 1;
            // As for AllDebrid ids, 2^53 + 1 must come back with its exact digits rather than
            // rounded through a double.
            QTest::newRow(op + ": requestId beyond 2^53")
                << operation << "" << json("{'requestId':9007199254740993}") << true << "9007199254740993" << 1;
            // A null or empty requestId counts as no id, so the answer is reported as "Invalid
            // response format".
            QTest::newRow(op + ": null requestId")
                << operation << "" << json("{'requestId':null}") << false << "Invalid response format" << 1;
            QTest::newRow(op + ": empty requestId")
                << operation << "" << json("{'requestId':''}") << false << "Invalid response format" << 1;
            QTest::newRow(op + ": not available")
                << operation << "not available" << QByteArray() << false << "Not available: premium" << 1;
            QTest::newRow(op + ": numeric requestId")
                << operation << "" << json("{'requestId':1234567}") << true << "1234567" << 1;
            QTest::newRow(op + ": dropped connection") << operation << "dropped" << QByteArray() << false << "*" << 0;
            QTest::newRow(op + ": key the service rejects")
                << operation << "wrong key" << QByteArray() << false << "HTTP 401: {\"error\":\"NOAUTH\"}" << 1;
            // With AllDebrid named in the settings, the Offcloud client finds no key for itself
            // and sends nothing, even though the stored key is the Offcloud one.
            QTest::newRow(op + ": AllDebrid chosen")
                << operation << "alldebrid named" << QByteArray() << false << "API key not found" << 0;
        }
    }

    void offcloudUploadAnswers()
    {
        QFETCH(QString, operation);
        QFETCH(QString, scene);
        QFETCH(QByteArray, answer);
        QFETCH(bool, success);
        QFETCH(QString, result);
        QFETCH(int, requests);

        if (scene == QLatin1String("alldebrid named"))
            signInWith(QStringLiteral("alldebrid"), offcloudKey);
        else if (scene == QLatin1String("wrong key"))
            signInWith(QStringLiteral("offcloud"), QStringLiteral("not-a-known-key"));
        else
            signInWith(QStringLiteral("offcloud"), offcloudKey);
        // applyScene scripts the failures on the cloud path, and the not-available scene is set
        // apart because it takes the name of what is missing, which shows up in the error as "Not
        // available: premium".
        applyScene(*m_offcloud, QStringLiteral("/api/cloud"), scene);
        if (scene == QLatin1String("not available"))
            m_offcloud->setNotAvailable(QStringLiteral("premium"));
        if (!answer.isEmpty())
            m_offcloud->setAnswer(QStringLiteral("/api/cloud"), answer);

        // Counted before the call, so only this row's connections prove the dropped request was
        // tried.
        const int droppedBefore = m_closing->connections();
        OffcloudService client(settings());
        OffcloudUploadResult outcome;
        if (operation == QLatin1String("magnet"))
            outcome = await(client.uploadMagnet(trickyMagnet));
        else if (operation == QLatin1String("address"))
            outcome = await(client.uploadTorrent(
                m_files->baseUrl().toString() + QStringLiteral("/api/files/media/r1x2y3/fixture_movie.torrent")));
        else
            outcome = await(client.uploadTorrentFile(
                PickedFile{QStringLiteral("b.torrent"), 0, pickedFile(QStringLiteral("b.torrent"))}));

        QCOMPARE(m_offcloud->requests().size(), requests);
        if (scene == QLatin1String("dropped"))
            QVERIFY(m_closing->connections() > droppedBefore);
        QCOMPARE(outcome.success, success);
        // The text checked is the id on success and the error on failure, and the other of the two
        // must be absent.
        const QString text = success ? outcome.requestId.value_or(QString()) : outcome.error.value_or(QString());
        QCOMPARE(success ? outcome.error.has_value() : outcome.requestId.has_value(), false);
        // With a trailing '*' the text must start with the rest and be longer than it, so "*"
        // alone means any non-empty text.
        if (result.endsWith(QLatin1Char('*')))
            QVERIFY2(text.startsWith(result.chopped(1)) && text.size() > result.size() - 1, qPrintable(text));
        else
            QCOMPARE(text, result);
        QVERIFY(!text.contains(offcloudKey));
        QVERIFY2(!text.contains(QLatin1String("http://")), qPrintable(text));
    }

    void offcloudJobState_data()
    {
        QTest::addColumn<QString>("id"); // "" asks about the stand-in's job
        QTest::addColumn<QByteArray>("answer"); // the status answer; ID stands for the job's id
        QTest::addColumn<QByteArray>("explored"); // the explore answer
        QTest::addColumn<QString>("scene");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("requests");

        const QByteArray own;
        QTest::newRow("downloaded job of the stand-in") << "" << own << own << "" << ready << "*" << 2;
        QTest::newRow("slow answer") << "" << own << own << "slow" << ready << "*" << 2;
        // created, queued and downloading all read as processing, whether the state is a plain
        // string or nested inside a status object.
        QTest::newRow("created") << "" << json("{'status':'created'}") << own << "" << processing << "" << 1;
        QTest::newRow("queued") << "" << json("{'status':'queued'}") << own << "" << processing << "" << 1;
        QTest::newRow("downloading") << "" << json("{'status':'downloading','url':'https://x/y'}") << own << ""
                                     << processing << "" << 1;
        QTest::newRow("nested, downloading") << "" << json("{'status':{'status':'downloading','progress':0.4}}")
                                             << own << "" << processing << "" << 1;
        // A downloaded state with a url is ready with that url at once, so no explore call is
        // made.
        QTest::newRow("downloaded with url")
            << "" << json("{'status':'downloaded','url':'https://prx.example/cloud/download/1/a.mkv'}") << own << ""
            << ready << "https://prx.example/cloud/download/1/a.mkv" << 1;
        QTest::newRow("nested, downloaded with url")
            << "" << json("{'status':{'status':'downloaded','url':'https://x/n.mkv','fileName':'n.mkv'}}") << own
            << "" << ready << "https://x/n.mkv" << 1;
        QTest::newRow("downloaded, empty url: link explored")
            << "" << json("{'status':'downloaded','url':''}") << own << "" << ready << "*" << 2;
        QTest::newRow("downloaded, no url: link explored") << "" << json("{'status':'downloaded'}") << own << ""
                                                           << ready << "*" << 2;
        // From explore the first link is taken; an empty list or an error answer gives failed.
        QTest::newRow("explored, first link taken")
            << "" << json("{'status':{'status':'downloaded'}}") << json("['https://x/1.mkv','https://x/2.mkv']") << ""
            << ready << "https://x/1.mkv" << 2;
        QTest::newRow("explored, no links") << "" << json("{'status':{'status':'downloaded'}}") << json("[]") << ""
                                            << failed << "" << 2;
        QTest::newRow("explored, an error") << "" << json("{'status':{'status':'downloaded'}}")
                                            << json("{'error':'Not an archive'}") << "" << failed << "" << 2;
        // In a list of requests, the entry whose requestId matches the job is used, here the
        // second, downloaded one.
        QTest::newRow("list of requests")
            << "" << json("{'requests':[{'requestId':'5f0','status':'error'},{'requestId':'ID','status':'downloaded','url':'https://x/z'}]}")
            << own << "" << ready << "https://x/z" << 1;
        QTest::newRow("error state") << "" << json("{'status':'error'}") << own << "" << failed << "" << 1;
        QTest::newRow("nested error state") << "" << json("{'status':{'status':'error','message':'Download failed'}}")
                                            << own << "" << failed << "" << 1;
        QTest::newRow("unknown state") << "" << json("{'status':'paused'}") << own << "" << failed << "" << 1;
        // An error key makes the state failed even beside a downloaded state with a url.
        QTest::newRow("error key beside a ready state")
            << "" << json("{'error':'Request not found','status':'downloaded','url':'https://x/y'}") << own << ""
            << failed << "" << 1;
        QTest::newRow("unknown job") << "5f0000000000000000000bad" << own << own << "" << failed << "" << 1;
        QTest::newRow("failed job of the stand-in") << "" << own << own << "fails" << failed << "" << 1;
        QTest::newRow("HTTP 500") << "" << own << own << "server error" << failed << "" << 1;
        QTest::newRow("body not JSON") << "" << own << own << "not json" << failed << "" << 1;
        QTest::newRow("answer without fields") << "" << own << own << "missing fields" << failed << "" << 1;
        QTest::newRow("dropped connection") << "" << own << own << "dropped" << failed << "" << 0;
        // An id of spaces only gives failed without any request being sent.
        QTest::newRow("blank id") << "   " << own << own << "" << failed << "" << 0;
        // With AllDebrid named, the Offcloud client finds no key and gives no result at all.
        QTest::newRow("AllDebrid chosen") << "" << own << own << "alldebrid named" << none << "" << 0;
    }

    // Each row sets up one Offcloud job and its scripted answers, then checks the state, url and
    // the requests that checkMagnetStatus made.
    void offcloudJobState()
    {
        QFETCH(QString, id);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, explored);
        QFETCH(QString, scene);
        QFETCH(int, expected);
        QFETCH(QString, url);
        QFETCH(int, requests);

        // Every row uses the Offcloud key; only the service name changes, for the "alldebrid
        // named" row.
        signInWith(scene == QLatin1String("alldebrid named") ? QStringLiteral("alldebrid") : QStringLiteral("offcloud"),
            offcloudKey);
        OffcloudStandIn::JobScript script;
        script.fails = scene == QLatin1String("fails");
        if (id.isEmpty())
            id = m_offcloud->addJob(offcloudKey, script);
        if (!answer.isEmpty())
            m_offcloud->setAnswer(QStringLiteral("/api/cloud/status"), withId(answer, id));
        if (!explored.isEmpty())
            m_offcloud->setAnswer(QStringLiteral("/api/cloud/explore/") + id, explored);
        applyScene(*m_offcloud, QStringLiteral("/api/cloud/status"), scene);

        OffcloudService client(settings());
        const auto result = await(client.checkMagnetStatus(id));
        QCOMPARE(statusNumber(result), expected);
        if (result) {
            // A present result echoes the request id it was asked about.
            QCOMPARE(result->requestId, id);
            if (url == QLatin1String("*"))
                QCOMPARE(result->url.value_or(QString()), m_offcloud->downloadLink(id));
            else
                QCOMPARE(result->url.value_or(QString()), url);
        }
        const auto sent = m_offcloud->requests();
        QCOMPARE(sent.size(), requests);
        // Every request carries the key as a query item and never as a header.
        for (const auto &request : sent) {
            QCOMPARE(request.query.queryItemValue(QStringLiteral("key"), QUrl::FullyDecoded), offcloudKey);
            QVERIFY(!request.hasHeader("Authorization"));
        }
        if (requests == 0)
            return;
        // The status call is a POST with one requestId field; the explore call, when made, is a
        // GET on the explore path for that id.
        QCOMPARE(sent.first().method, QByteArray("POST"));
        QCOMPARE(sent.first().path, QStringLiteral("/api/cloud/status"));
        QCOMPARE(FormData::fields(sent.first()), (QList<QPair<QString, QString>>{{QStringLiteral("requestId"), id}}));
        if (requests == 2) {
            QCOMPARE(sent.at(1).method, QByteArray("GET"));
            QCOMPARE(sent.at(1).path, QStringLiteral("/api/cloud/explore/") + id);
        }
    }

    // runningChecks 3 makes the job created by the upload report processing three times and ready
    // on the fourth check.
    void offcloudJobRunsThroughItsStates()
    {
        signInWith(QStringLiteral("offcloud"), offcloudKey);
        OffcloudStandIn::JobScript script;
        script.runningChecks = 3;
        m_offcloud->scriptJobs(script);
        OffcloudService client(settings());
        const auto upload = await(client.uploadMagnet(trickyMagnet));
        QVERIFY(upload.success);
        QList<int> seen;
        for (int check = 0; check < 4; ++check)
            seen.append(statusNumber(await(client.checkMagnetStatus(*upload.requestId))));
        QCOMPARE(seen, (QList<int>{processing, processing, processing, ready}));
    }

    void offcloudJobName_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("scene");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("name");
        // The name is the fileName of the status answer, read from the top level or from a nested
        // status object; without one it is "Unknown".
        QTest::newRow("job of the stand-in") << QByteArray() << "" << true << "Fixture.Movie.2010.1080p.BluRay";
        QTest::newRow("running job") << json("{'status':'downloading','fileName':'Show.S01.Pack'}") << "" << true
                                     << "Show.S01.Pack";
        QTest::newRow("no fileName") << json("{'status':'created'}") << "" << true << "Unknown";
        QTest::newRow("nested state") << json("{'status':{'status':'downloading','fileName':'Show.S02.Pack'}}") << ""
                                      << true << "Show.S02.Pack";
        // A numeric fileName is turned into text, so 1e300 gives "1e+300".
        QTest::newRow("numeric name out of range") << json("{'status':'created','fileName':1e300}") << "" << true
                                                   << "1e+300";
        // An error key, a server error, a bad body, a dropped connection or AllDebrid being named
        // all give no info.
        QTest::newRow("error key") << json("{'error':'Request not found'}") << "" << false << "";
        QTest::newRow("HTTP 500") << QByteArray() << "server error" << false << "";
        QTest::newRow("body not JSON") << QByteArray() << "not json" << false << "";
        QTest::newRow("dropped connection") << QByteArray() << "dropped" << false << "";
        QTest::newRow("AllDebrid chosen") << QByteArray() << "alldebrid named" << false << "";
    }

    // Each row checks the name getTorrentInfo reads from the status answer of a fresh job.
    void offcloudJobName()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, scene);
        QFETCH(bool, found);
        QFETCH(QString, name);

        signInWith(scene == QLatin1String("alldebrid named") ? QStringLiteral("alldebrid") : QStringLiteral("offcloud"),
            offcloudKey);
        const QString id = m_offcloud->addJob(offcloudKey, OffcloudStandIn::JobScript());
        // The answer is set verbatim, without ID substitution, so the status answer is not tied to
        // the job id.
        if (!answer.isEmpty())
            m_offcloud->setAnswer(QStringLiteral("/api/cloud/status"), answer);
        applyScene(*m_offcloud, QStringLiteral("/api/cloud/status"), scene);

        OffcloudService client(settings());
        const auto info = await(client.getTorrentInfo(id));
        QCOMPARE(info.has_value(), found);
        if (!info)
            return;
        QCOMPARE(info->name, name);
        // An Offcloud info carries only the name; its list of links stays absent.
        QVERIFY(!info->links.has_value());
    }

    // Offcloud links are already direct, so unlocking returns the link unchanged, with + and %20
    // kept, and sends no request.
    void offcloudLinksStayAsTheyAre()
    {
        signInWith(QStringLiteral("offcloud"), offcloudKey);
        OffcloudService client(settings());
        const QString link = QStringLiteral("https://prx-3.offcloud.com/cloud/download/5f00/a+b%20c.mkv");
        QCOMPARE(await(client.unlockStreamingUrl(link)), std::optional<QString>(link));
        QCOMPARE(m_offcloud->requests().size(), 0);
    }

    // ---- Facade ----------------------------------------------------------------------------

    void facadeChoosesTheProvider_data()
    {
        QTest::addColumn<bool>("withRecord");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("expected"); // -1 none, else the DebridService value

        // Rows show the choice rules: case and padding are ignored for alldebrid, but "Offcloud"
        // in capitals or padded gives none; an empty key or no record gives none; an empty or
        // unknown service name with a key falls to AllDebrid.
        const int offcloud = int(DebridService::offcloud);
        const int alldebrid = int(DebridService::alldebrid);
        QTest::newRow("offcloud with a key") << true << "offcloud" << offcloudKey << offcloud;
        QTest::newRow("alldebrid with a key") << true << "alldebrid" << allDebridKey << alldebrid;
        QTest::newRow("ALLDEBRID in capitals") << true << "ALLDEBRID" << allDebridKey << alldebrid;
        QTest::newRow("offcloud, empty key") << true << "offcloud"
                                             << "" << none;
        QTest::newRow("alldebrid, empty key") << true << "alldebrid"
                                              << "" << none;
        QTest::newRow("no service, a key") << true << "" << allDebridKey << alldebrid;
        QTest::newRow("another service, a key") << true << "realdebrid" << allDebridKey << alldebrid;
        QTest::newRow("Offcloud in capitals, a key") << true << "Offcloud" << offcloudKey << none;
        QTest::newRow("offcloud padded, a key") << true << " offcloud " << offcloudKey << none;
        QTest::newRow("alldebrid padded, a key") << true << " alldebrid\t" << allDebridKey << alldebrid;
        QTest::newRow("no record") << false << ""
                                   << "" << none;
    }

    // Each row checks the provider the facade picks from the settings record and what its calls
    // give when none is picked.
    void facadeChoosesTheProvider()
    {
        QFETCH(bool, withRecord);
        QFETCH(QString, service);
        QFETCH(QString, key);
        QFETCH(int, expected);
        signInWith(service, key, withRecord);

        UnifiedDebridService facade;
        // getPreferredDebridService gives the provider, or nothing when the record gives none.
        const auto chosen = await(facade.getPreferredDebridService());
        QCOMPARE(chosen ? int(*chosen) : none, expected);

        const DebridUploadResult upload = await(facade.uploadMagnet(trickyMagnet));
        if (expected == none) {
            // With no provider, a magnet upload still gives a result, a failure naming "No debrid
            // service configured" and tagged alldebrid, while uploads by address or file and
            // getTorrentInfo give nothing.
            QCOMPARE(upload,
                (DebridUploadResult{
                    std::nullopt, false, QStringLiteral("No debrid service configured"), DebridService::alldebrid}));
            QCOMPARE(await(facade.uploadTorrent(m_files->baseUrl().toString()
                         + QStringLiteral("/api/files/media/r1x2y3/fixture_movie.torrent"))),
                std::optional<DebridUploadResult>());
            QCOMPARE(await(facade.uploadTorrentFile(
                         PickedFile{QStringLiteral("c.torrent"), 0, pickedFile(QStringLiteral("c.torrent"))})),
                std::optional<DebridUploadResult>());
            QVERIFY(!await(facade.getTorrentInfo(QStringLiteral("318000001"))).has_value());
        } else {
            QVERIFY2(upload.success, qPrintable(upload.error.value_or(QString())));
            QCOMPARE(int(upload.service), expected);
        }
        // Computed the way the settings name is matched, trimmed and case insensitive, so rows
        // naming Offcloud in any form prove AllDebrid is never asked, even when the facade picks
        // nothing.
        const bool offcloudNamed = service.trimmed().compare(QLatin1String("offcloud"), Qt::CaseInsensitive) == 0;
        if (offcloudNamed || expected == none)
            QCOMPARE(m_allDebrid->requests().size(), 0);
        if (expected != int(DebridService::offcloud))
            QCOMPARE(m_offcloud->requests().size(), 0);
    }

    void facadeFollowsAnOffcloudJob()
    {
        signInWith(QStringLiteral("offcloud"), offcloudKey);
        OffcloudStandIn::JobScript script;
        script.runningChecks = 1;
        script.fileName = QStringLiteral("Season.Pack.S02");
        m_offcloud->scriptJobs(script);
        UnifiedDebridService facade;

        const auto upload = await(facade.uploadTorrentFile(
            PickedFile{QStringLiteral("d.torrent"), 0, pickedFile(QStringLiteral("d.torrent"))}));
        QVERIFY(upload && upload->success && upload->id);
        QCOMPARE(upload->service, DebridService::offcloud);
        QCOMPARE(await(facade.checkMagnetStatus(*upload->id, DebridService::offcloud)),
            std::optional<DebridStatusResult>(DebridStatusResult{DebridMagnetStatus::processing, std::nullopt}));
        const auto done = await(facade.checkMagnetStatus(*upload->id, DebridService::offcloud));
        QCOMPARE(done,
            std::optional<DebridStatusResult>(
                DebridStatusResult{DebridMagnetStatus::ready, m_offcloud->downloadLink(*upload->id)}));
        // getTorrentInfo takes no provider argument, yet still reaches Offcloud because the
        // settings name it, and it returns only the scripted name.
        QCOMPARE(await(facade.getTorrentInfo(*upload->id)),
            std::optional<UnifiedTorrentInfo>(UnifiedTorrentInfo{QStringLiteral("Season.Pack.S02"), std::nullopt}));
        // Unlocking through the facade keeps an Offcloud link as it is.
        QCOMPARE(await(facade.unlockStreamingUrl(*done->link, DebridService::offcloud)), done->link);

        // An upload by address also goes to Offcloud, which takes the address as given, and
        // AllDebrid sees no request at all.
        const auto byAddress
            = await(facade.uploadTorrent(QStringLiteral("http://127.0.0.1:8090/api/files/media/r1/e.torrent")));
        QVERIFY(byAddress && byAddress->success);
        QCOMPARE(byAddress->service, DebridService::offcloud);
        QCOMPARE(m_allDebrid->requests().size(), 0);
    }

    // An upload by address goes through AllDebrid; after one processing check the job is ready,
    // and its two scripted files come back in order.
    void facadeFollowsAnAllDebridJob()
    {
        signInWith(QStringLiteral("alldebrid"), allDebridKey);
        AllDebridStandIn::JobScript script;
        script.runningChecks = 1;
        script.name = QStringLiteral("Season.Pack.S02");
        script.files = {{QStringLiteral("S02E01.mkv"), 700}, {QStringLiteral("S02E02.mkv"), 800}};
        m_allDebrid->scriptJobs(script);
        UnifiedDebridService facade;

        const auto upload = await(facade.uploadTorrent(
            m_files->baseUrl().toString() + QStringLiteral("/api/files/media/r1x2y3/fixture_movie.torrent")));
        QVERIFY(upload && upload->success && upload->id);
        QCOMPARE(upload->service, DebridService::alldebrid);
        QCOMPARE(await(facade.checkMagnetStatus(*upload->id, DebridService::alldebrid)),
            std::optional<DebridStatusResult>(DebridStatusResult{DebridMagnetStatus::processing, std::nullopt}));
        const auto done = await(facade.checkMagnetStatus(*upload->id, DebridService::alldebrid));
        QVERIFY(done && done->status == DebridMagnetStatus::ready && done->link);

        const auto info = await(facade.getTorrentInfo(*upload->id));
        QVERIFY(info && info->links);
        QCOMPARE(info->name, QStringLiteral("Season.Pack.S02"));
        QCOMPARE(info->links->size(), 2);
        // The link the ready state gives is the first file's link, so the state and the info
        // agree.
        QCOMPARE(info->links->first().link, *done->link);
        QCOMPARE(info->links->at(1).filename, QStringLiteral("S02E02.mkv"));
        QCOMPARE(await(facade.unlockStreamingUrl(info->links->at(1).link, DebridService::alldebrid)),
            std::optional<QString>(m_allDebrid->directLinkFor(info->links->at(1).link)));

        // A state check without an entry stays none rather than becoming an error.
        m_allDebrid->setMagnetsAnswer(*upload->id, QJsonArray());
        QCOMPARE(await(facade.checkMagnetStatus(*upload->id, DebridService::alldebrid)),
            std::optional<DebridStatusResult>());
        // Nothing in this flow reaches Offcloud.
        QCOMPARE(m_offcloud->requests().size(), 0);
    }

    // Uses its own user so m_user's record and m_settingsId stay untouched; signing in directly
    // means the next signInTheProgram sees another id and signs m_user in again.
    void facadeSeesAChangeAtTheNextCall()
    {
        const auto user = m_backend->createUser(QStringLiteral("switch"));
        auto &pb = PocketBaseService::instance().pb();
        await(pb.collection(QStringLiteral("users")).authWithPassword(user.email, user.password));
        const QJsonObject fields{{QStringLiteral("owner"), user.id},
            {QStringLiteral("debrid_service"), QStringLiteral("alldebrid")},
            {QStringLiteral("debrid_api_key"), allDebridKey}};
        const auto record = await(pb.collection(QStringLiteral("settings")).create(fields));
        // One facade serves both uploads, so its second upload going to Offcloud shows the
        // provider is read again at each call rather than fixed when the facade is made.
        UnifiedDebridService facade;
        QCOMPARE(await(facade.uploadMagnet(trickyMagnet)).service, DebridService::alldebrid);

        const QJsonObject change{{QStringLiteral("debrid_service"), QStringLiteral("offcloud")},
            {QStringLiteral("debrid_api_key"), offcloudKey}};
        await(pb.collection(QStringLiteral("settings")).update(record.id(), change));
        const auto upload = await(facade.uploadMagnet(trickyMagnet));
        QVERIFY(upload.success);
        QCOMPARE(upload.service, DebridService::offcloud);
        // One upload reached each provider, the first AllDebrid and the second Offcloud.
        QCOMPARE(m_allDebrid->requests().size(), 1);
        QCOMPARE(m_offcloud->requests().size(), 1);
    }

    // ---- Both clients and the facade --------------------------------------------------------

    void fileNamesStayInTheirHeader_data()
    {
        // Each name holds a quote, line breaks or a backslash before a quote, the characters that
        // could end the file name and start a new header inside a multipart part.
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("name");
        const QStringList services{QStringLiteral("alldebrid"), QStringLiteral("offcloud")};
        for (const auto &service : services) {
            const QByteArray row = service.toUtf8();
            QTest::newRow(row + ": quote and line breaks")
                << service << QStringLiteral("evil\"; name=\"x.torrent\"\r\nX-Injected: yes\r\n\r\nd4:junk.torrent");
            QTest::newRow(row + ": bare line feed") << service << QStringLiteral("a\nX-Injected: yes.torrent");
            QTest::newRow(row + ": backslash before a quote") << service << QStringLiteral("back\\\"slash.torrent");
        }
    }

    void fileNamesStayInTheirHeader()
    {
        QFETCH(QString, service);
        QFETCH(QString, name);
        // The file on disk gets a plain name, while the PickedFile carries the hostile one, so
        // only the name sent in the part varies.
        const PickedFile file{name, torrentBytes().size(), pickedFile(QStringLiteral("inject.torrent"))};
        QList<FormPart> parts;
        QString partName;
        if (service == QLatin1String("alldebrid")) {
            signInWith(QStringLiteral("alldebrid"), allDebridKey);
            AllDebridService client(settings());
            const auto result = await(client.uploadTorrentFile(file));
            QVERIFY2(result.success, qPrintable(result.error.value_or(QString())));
            parts = m_allDebrid->uploadedParts();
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
        // The file name parsed back from the part must equal the name given, character for
        // character.
        QCOMPARE(parts.first().fileName, name);
        QCOMPARE(parts.first().data, torrentBytes());
        // Any header injected through the name would show up as a third header or as a line
        // starting with X-Injected.
        QCOMPARE(parts.first().headers.size(), 2); // Content-Type and Content-Disposition
        for (const auto &header : parts.first().headers)
            QVERIFY2(!header.startsWith("X-Injected"), header.constData());
    }

    // Uploads report the client's timeout text, while state checks report it as the error state,
    // which statusName shows as "error".
    void hangingServersFail_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("expected");
        const QString timedOut = QStringLiteral("failure: The server did not answer in time");
        QTest::newRow("AllDebrid upload") << "alldebrid upload" << timedOut;
        QTest::newRow("AllDebrid torrent download") << "alldebrid address" << timedOut;
        QTest::newRow("AllDebrid state") << "alldebrid status" << "error";
        QTest::newRow("Offcloud upload") << "offcloud upload" << timedOut;
        QTest::newRow("Offcloud state") << "offcloud status" << "error";
    }

    // Both API bases point at the holding server and the inactivity timeout drops to 300 ms, so
    // each call has to give up on its own.
    void hangingServersFail()
    {
        QFETCH(QString, operation);
        QFETCH(QString, expected);
        Timings timings = m_timings;
        timings.networkInactivityTimeout = std::chrono::milliseconds(300);
        Timings::setCurrent(timings);
        AppConfig config = m_config;
        config.allDebridApiBase = m_holding->baseUrl();
        QUrl offcloud = m_holding->baseUrl();
        offcloud.setPath(QStringLiteral("/api"));
        config.offcloudApiBase = offcloud;
        AppConfig::setCurrent(config);
        const bool toOffcloud = operation.startsWith(QLatin1String("offcloud"));
        // Signs in with the provider the row talks to, so the call has a key and actually sends
        // its request.
        signInWith(toOffcloud ? QStringLiteral("offcloud") : QStringLiteral("alldebrid"),
            toOffcloud ? offcloudKey : allDebridKey);

        const int before = m_holding->connections();
        AllDebridService allDebrid(settings());
        OffcloudService offcloudClient(settings());
        std::optional<QString> outcome;
        // The 10-second bound of awaitWithin tells a client that reports a timeout apart from a
        // call that never ends.
        if (operation == QLatin1String("alldebrid upload"))
            outcome = awaitWithin(describe(allDebrid.uploadMagnet(trickyMagnet)), std::chrono::seconds(10));
        else if (operation == QLatin1String("alldebrid address"))
            outcome = awaitWithin(
                describe(allDebrid.uploadTorrent(m_holding->baseUrl().toString() + QStringLiteral("/a.torrent"))),
                std::chrono::seconds(10));
        else if (operation == QLatin1String("alldebrid status"))
            outcome = awaitWithin(describe(allDebrid.checkMagnetStatus(QStringLiteral("318000001"))),
                std::chrono::seconds(10));
        else if (operation == QLatin1String("offcloud upload"))
            outcome = awaitWithin(describe(offcloudClient.uploadMagnet(trickyMagnet)), std::chrono::seconds(10));
        else
            outcome = awaitWithin(describe(offcloudClient.checkMagnetStatus(QStringLiteral("5f00aa"))),
                std::chrono::seconds(10));
        QVERIFY2(outcome, "the call never finished");
        QCOMPARE(*outcome, expected);
        // A new connection on the holding server proves the request was really sent before the
        // timeout.
        QVERIFY(m_holding->connections() > before);
    }

    // A client that gave up on a slow answer has closed its connection when the answer is due.
    void lateAnswersToGoneClientsAreDropped()
    {
        // With a 200 ms timeout and an answer delayed by 600 ms, the first upload gives up with
        // the timeout error.
        signInWith(QStringLiteral("alldebrid"), allDebridKey);
        Timings timings = m_timings;
        timings.networkInactivityTimeout = std::chrono::milliseconds(200);
        Timings::setCurrent(timings);
        m_allDebrid->fail(QStringLiteral("/v4/magnet/upload"), AllDebridStandIn::Failure::Slow, 600);
        AllDebridService client(settings());
        QCOMPARE(await(client.uploadMagnet(trickyMagnet)).error,
            std::optional<QString>(QStringLiteral("The server did not answer in time")));

        QTest::qWait(800); // the late answer falls due
        // After the late answer was due and the failure is cleared, the same client must succeed,
        // so the stale answer was never read as the reply to the second upload.
        m_allDebrid->clearFailures();
        QVERIFY(await(client.uploadMagnet(trickyMagnet)).success);
    }

    void callsOutliveTheirClient_data()
    {
        QTest::addColumn<QString>("owner"); // the object that goes while its call runs
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("onTheWire"); // the path whose request is under way when it goes; "" at once
        QTest::addColumn<QString>("expected");

        // A row with a path makes that route slow, so its request is under way when the owner is
        // destroyed; an empty path destroys the owner right after the call starts, while it is
        // still reading the key or choosing a provider.
        QTest::newRow("AllDebrid upload, while reading the key") << "alldebrid" << "upload" << "" << "uploaded";
        QTest::newRow("AllDebrid upload, on the wire") << "alldebrid" << "upload" << "/v4/magnet/upload"
                                                       << "uploaded";
        QTest::newRow("AllDebrid state, on the wire") << "alldebrid" << "status" << "/v4.1/magnet/status" << "ready";
        QTest::newRow("AllDebrid state, files on the wire") << "alldebrid" << "status" << "/v4/magnet/files"
                                                            << "ready";
        QTest::newRow("Offcloud upload, while reading the key") << "offcloud" << "upload" << "" << "uploaded";
        QTest::newRow("Offcloud state, on the wire") << "offcloud" << "status" << "/api/cloud/status" << "ready";
        QTest::newRow("facade upload, while choosing") << "facade" << "upload" << "" << "uploaded";
        QTest::newRow("facade upload, on the wire") << "facade" << "upload" << "/v4/magnet/upload" << "uploaded";
        QTest::newRow("facade state, on the wire") << "facade" << "status" << "/v4.1/magnet/status" << "ready";
    }

    // Each row starts a call, destroys the object that started it, and still expects the call to
    // end with the outcome it would have had.
    void callsOutliveTheirClient()
    {
        QFETCH(QString, owner);
        QFETCH(QString, operation);
        QFETCH(QString, onTheWire);
        QFETCH(QString, expected);
        const bool toOffcloud = owner == QLatin1String("offcloud");
        signInWith(toOffcloud ? QStringLiteral("offcloud") : QStringLiteral("alldebrid"),
            toOffcloud ? offcloudKey : allDebridKey);
        StandInServer &standIn = toOffcloud ? static_cast<StandInServer &>(*m_offcloud) : *m_allDebrid;
        // A 500 delay keeps the request open long enough for the owner to be destroyed while it is
        // under way.
        if (!onTheWire.isEmpty()) {
            if (toOffcloud)
                m_offcloud->fail(onTheWire, OffcloudStandIn::Failure::Slow, 500);
            else
                m_allDebrid->fail(onTheWire, AllDebridStandIn::Failure::Slow, 500);
        }
        // State rows check this job, which the default script makes ready.
        const QString id = toOffcloud ? m_offcloud->addJob(offcloudKey, OffcloudStandIn::JobScript())
                                      : m_allDebrid->addJob(allDebridKey, AllDebridStandIn::JobScript());

        // The task is held outside the owners, so it outlives the client objects destroyed below.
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
        if (!onTheWire.isEmpty())
            QTRY_VERIFY(!standIn.requestsTo(onTheWire).isEmpty());
        // Only one of the three owners exists in a row; resetting all of them destroys it
        // whichever it is.
        allDebrid.reset();
        offcloudClient.reset();
        facade.reset();

        // The call is awaited only after its owner is gone, and it must still finish with the
        // expected outcome.
        const auto outcome = awaitWithin(std::move(*call), std::chrono::seconds(10));
        QVERIFY2(outcome, "the call never finished");
        QCOMPARE(*outcome, expected);
    }

    // Runs last: everything above was logged while the keys travelled.
    void noLogLineHoldsAKey()
    {
        // The capture must hold lines that mention both the AllDebrid and the Offcloud paths, so
        // the key checks below run over logs of real requests.
        QVERIFY(!m_wholeRun->lines().isEmpty());
        QVERIFY(m_wholeRun->contains(QStringLiteral("/v4/magnet/upload")));
        QVERIFY(m_wholeRun->contains(QStringLiteral("/api/cloud")));
        for (const auto &line : m_wholeRun->lines()) {
            QVERIFY2(!line.contains(allDebridKey), qPrintable(line));
            QVERIFY2(!line.contains(offcloudKey), qPrintable(line));
            // The Offcloud key travels as the key= query item, so logged addresses must not keep
            // that parameter in any form.
            QVERIFY2(!line.contains(QLatin1String("key=")), qPrintable(line));
        }
    }

    // Runs last as well: the answers that held download or file links were logged without them.
    void noLogLineHoldsALink()
    {
        // No line may hold an address with a scheme, so links are logged without them while paths
        // like the upload path above still appear.
        for (const auto &line : m_wholeRun->lines())
            QVERIFY2(!line.contains(QLatin1String("http://")) && !line.contains(QLatin1String("https://")),
                qPrintable(line));
    }
};

// A test main without a GUI application, enough for network and event loop work; the moc include
// is needed because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(DebridTest)
#include "debrid_test.moc"
