#include "debrid_fixture.h"

#include "services/pocketbase/pocketbase_service.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using TestSupport::await;

namespace DebridTesting {

const QString allDebridKey = QStringLiteral("ad-key-51c8e2f09a7d");
const QString offcloudKey = QStringLiteral("oc-key-9d44b7a13e02");

const QString trickyMagnet = QStringLiteral("magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&dn=Fixture+"
                                            "Movie+%282010%29&tr=udp%3A%2F%2Ftracker.example%3A1337&x=a+b");

// JSON written with single quotes, to keep the tables readable.
QByteArray json(const char *text)
{
    return QByteArray(text).replace('\'', '"');
}

QJsonValue jsonValue(const QByteArray &text)
{
    return QJsonDocument::fromJson("[" + text + "]").array().first();
}

QByteArray torrentBytes()
{
    return QByteArray("d8:announce30:udp://tracker.example:1337/ann4:infod6:lengthi1024e4:name11:fixture.mkv"
                      "12:piece lengthi16384e6:pieces20:")
        + QByteArray(20, '\x7f') + "ee";
}

// Status columns: -1 for no result.
int statusNumber(const std::optional<AllDebridStatusResult> &result)
{
    return result ? int(result->status) : -1;
}

int statusNumber(const std::optional<OffcloudStatusResult> &result)
{
    return result ? int(result->status) : -1;
}

// What a call gave, in a word or two, for tables that cover several operations.
QString outcomeOf(bool success, const std::optional<QString> &error)
{
    return success ? QStringLiteral("uploaded") : QStringLiteral("failure: ") + error.value_or(QString());
}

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

QCoro::Task<QString> describe(QCoro::Task<std::optional<AllDebridUploadResult>> call)
{
    const auto result = co_await std::move(call);
    if (!result)
        co_return QStringLiteral("none");
    co_return outcomeOf(result->success, result->error);
}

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
    return text.replace("ID", id.toUtf8());
}

} // namespace DebridTesting

using namespace DebridTesting;

void DebridTestBase::signInWith(const QString &service, const QString &key, bool withRecord)
{
    if (!withRecord) {
        signInTheProgram(m_backend->createUser(QStringLiteral("norecord")));
        return;
    }
    signInTheProgram(m_user);
    PocketBaseFixture::writeDebridSettings(PocketBaseService::instance().pb(), m_user.id, service, key, m_settingsId);
}

void DebridTestBase::dropConnections()
{
    AppConfig config = m_config;
    config.allDebridApiBase = m_closing->baseUrl();
    QUrl offcloud = m_closing->baseUrl();
    offcloud.setPath(QStringLiteral("/api"));
    config.offcloudApiBase = offcloud;
    AppConfig::setCurrent(config);
}

QString DebridTestBase::pickedFile(const QString &name)
{
    QFile file(m_dir.filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(torrentBytes());
    return file.fileName();
}

QString DebridTestBase::start()
{
    m_wholeRun = std::make_unique<LogCapture>();
    m_allDebrid = std::make_unique<AllDebridStandIn>();
    m_offcloud = std::make_unique<OffcloudStandIn>();
    m_files = std::make_unique<StandInServer>();
    m_closing = std::make_unique<ClosingServer>();
    m_holding = std::make_unique<ClosingServer>(ClosingServer::Behaviour::hold);
    m_timings = Timings::current();
    if (!m_allDebrid->isListening() || !m_offcloud->isListening() || !m_files->isListening())
        return QStringLiteral("a stand-in does not listen");

    m_backend = std::make_unique<PocketBaseFixture>();
    if (!m_backend->startForTheProgram(m_dir.filePath(QStringLiteral("prefs.ini"))))
        return m_backend->error();
    m_config = AppConfig::current();
    m_allDebrid->pointAt(m_config);
    m_offcloud->pointAt(m_config);
    AppConfig::setCurrent(m_config);

    m_user = m_backend->createUser(QStringLiteral("debrid"));
    m_files->route("GET", QStringLiteral("/api/files/media/r1x2y3/fixture_movie.torrent"),
        [](const RecordedRequest &) { return StandInResponse::bytes(torrentBytes(), "application/x-bittorrent"); });
    return {};
}

void DebridTestBase::reset()
{
    AppConfig::setCurrent(m_config);
    m_allDebrid->reset();
    m_offcloud->reset();
    m_files->clearRequests();
    m_allDebrid->addKey(allDebridKey);
    m_offcloud->addKey(offcloudKey);
}

void DebridTestBase::restore()
{
    AppConfig::setCurrent(m_config);
    Timings::setCurrent(m_timings);
}

void DebridTestBase::expectNoKeyLogged(const QStringList &calls)
{
    QVERIFY(!m_wholeRun->lines().isEmpty());
    for (const auto &call : calls)
        QVERIFY(m_wholeRun->contains(call));
    for (const auto &line : m_wholeRun->lines()) {
        QVERIFY2(!line.contains(allDebridKey), qPrintable(line));
        QVERIFY2(!line.contains(offcloudKey), qPrintable(line));
        QVERIFY2(!line.contains(QLatin1String("key=")), qPrintable(line));
    }
}

void DebridTestBase::expectNoLinkLogged()
{
    for (const auto &line : m_wholeRun->lines())
        QVERIFY2(
            !line.contains(QLatin1String("http://")) && !line.contains(QLatin1String("https://")), qPrintable(line));
}
