#pragma once

#include "alldebrid_stand_in.h"
#include "closing_server.h"
#include "log_capture.h"
#include "offcloud_stand_in.h"
#include "pocketbase_fixture.h"
#include "stand_in_server.h"
#include "test_support.h"

#include "app/app_config.h"
#include "app/timings.h"
#include "services/alldebrid_service.h"
#include "services/offcloud_service.h"
#include "services/settings_service.h"
#include "services/unified_debrid_service.h"

#include <QEventLoop>
#include <QObject>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <memory>
#include <optional>

// What the debrid client and facade tests share: the keys, the tricky magnet link, a small
// torrent, the ways their tables describe a call's outcome, and DebridTestBase with the backend,
// the stand-ins and the program's signed-in user.
namespace DebridTesting {

extern const QString allDebridKey;
extern const QString offcloudKey;

// A magnet link with the characters a form encoding gets wrong.
extern const QString trickyMagnet;

// JSON written with single quotes, to keep the tables readable.
QByteArray json(const char *text);
QJsonValue jsonValue(const QByteArray &text);

QByteArray torrentBytes();

// Status columns: -1 for no result.
int statusNumber(const std::optional<AllDebridStatusResult> &result);
int statusNumber(const std::optional<OffcloudStatusResult> &result);

constexpr int none = -1;
constexpr int processing = 0;
constexpr int ready = 1;
constexpr int failed = 2;

// Runs a task for at most `limit`; none when it did not finish by then.
template<typename T>
std::optional<T> awaitWithin(QCoro::Task<T> task, std::chrono::milliseconds limit)
{
    QEventLoop loop;
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    auto runner = TestSupport::detail::runToEnd(std::move(task), loop, result, error, done);
    if (!done) {
        QTimer::singleShot(limit, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (error)
        std::rethrow_exception(error);
    return result;
}

// What a call gave, in a word or two, for tables that cover several operations.
QString outcomeOf(bool success, const std::optional<QString> &error);
QCoro::Task<QString> describe(QCoro::Task<AllDebridUploadResult> call);
QCoro::Task<QString> describe(QCoro::Task<OffcloudUploadResult> call);
QCoro::Task<QString> describe(QCoro::Task<DebridUploadResult> call);
QCoro::Task<QString> describe(QCoro::Task<std::optional<AllDebridUploadResult>> call);
QCoro::Task<QString> describe(QCoro::Task<std::optional<AllDebridStatusResult>> call);
QCoro::Task<QString> describe(QCoro::Task<std::optional<OffcloudStatusResult>> call);
QCoro::Task<QString> describe(QCoro::Task<std::optional<DebridStatusResult>> call);

// A scripted answer names the job it is about as ID.
QByteArray withId(QByteArray text, const QString &id);

} // namespace DebridTesting

// The base of the debrid test classes: it starts the backend and the stand-ins before their tests,
// resets the stand-ins before each test and restores the configuration after it.
class DebridTestBase : public QObject
{
    Q_OBJECT

protected Q_SLOTS:
    void initTestCase()
    {
        const QString error = start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void init() { reset(); }
    void cleanup() { restore(); }

protected:
    // The backend, the stand-ins and the signed-in user; the reason when something failed to start.
    QString start();
    void reset();
    void restore();

    std::unique_ptr<PocketBaseFixture> m_backend;
    QTemporaryDir m_dir;
    std::unique_ptr<AllDebridStandIn> m_allDebrid;
    std::unique_ptr<OffcloudStandIn> m_offcloud;
    std::unique_ptr<StandInServer> m_files;
    std::unique_ptr<ClosingServer> m_closing;
    std::unique_ptr<ClosingServer> m_holding;
    Timings m_timings;
    std::unique_ptr<LogCapture> m_wholeRun;
    AppConfig m_config;

    SettingsService &settings() { return SettingsService::instance(); }

    // The program's signed-in user for most rows: signing in is slow (password hashing), so one
    // user is kept and only its settings record changes between rows.
    PocketBaseFixture::TestUser m_user;
    QString m_settingsId;

    static void signInTheProgram(const PocketBaseFixture::TestUser &user) { PocketBaseFixture::signInTheProgram(user); }

    // Signs the program in as a user whose settings record names `service` with `key` (a fresh
    // user without any record when `withRecord` is false).
    void signInWith(const QString &service, const QString &key, bool withRecord = true);

    // Sends the clients to a server that drops every connection.
    void dropConnections();

    QString pickedFile(const QString &name);

    // A job the stand-in keeps running for three checks, uploaded through `client`: four checks see
    // it processing three times, then ready. `idOf` gives the job of an upload's result.
    template<typename StandIn, typename Client, typename IdOf>
    void expectAJobToRunToReady(StandIn &standIn, Client &client, IdOf idOf)
    {
        typename StandIn::JobScript script;
        script.runningChecks = 3;
        standIn.scriptJobs(script);
        const auto upload = TestSupport::await(client.uploadMagnet(DebridTesting::trickyMagnet));
        QVERIFY(upload.success);
        QList<int> seen;
        for (int check = 0; check < 4; ++check)
            seen.append(DebridTesting::statusNumber(TestSupport::await(client.checkMagnetStatus(idOf(upload)))));
        QCOMPARE(seen,
            (QList<int>{DebridTesting::processing, DebridTesting::processing, DebridTesting::processing,
                DebridTesting::ready}));
    }

    // For the tests that run last, over everything logged while the keys travelled: the log holds
    // each of `calls`, and no line holds a key.
    void expectNoKeyLogged(const QStringList &calls);
    // No line of the whole run holds a download or file link.
    void expectNoLinkLogged();

    // Sets the scene one row of the upload tables names, for the stand-in at `path`.
    template<typename StandIn>
    void applyScene(StandIn &standIn, const QString &path, const QString &scene)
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
};
