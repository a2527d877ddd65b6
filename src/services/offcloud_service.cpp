#include "offcloud_service.h"

#include "services/offcloud_answers.h"

#include "app/app_config.h"
#include "services/settings_service.h"
#include "utils/json_value.h"
#include "utils/logging.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>

ZERLITH_LOGGER(lcOffcloud, "offcloud")

using DebridHttp::Connection;
using Http::Answer;

namespace {

const QString cloudPath = QStringLiteral("/cloud");
const QString cloudStatusPath = QStringLiteral("/cloud/status");
const QString cloudExplorePath = QStringLiteral("/cloud/explore/");

OffcloudUploadResult failure(const QString &text)
{
    return OffcloudUploadResult{std::nullopt, false, text};
}

OffcloudStatusResult errorStatus(const QString &requestId)
{
    return OffcloudStatusResult{OffcloudMagnetStatus::error, std::nullopt, requestId};
}

// The API lives below "/api" of the service's address; a configured base may already name it.
// `path` is already percent-encoded.
QNetworkRequest request(const QString &path, const QString &key)
{
    QUrl base = AppConfig::current().offcloudApiBase;
    QString basePath = base.path(QUrl::FullyEncoded);
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    if (!basePath.endsWith(QLatin1String("/api")))
        base.setPath(basePath + QLatin1String("/api"), QUrl::StrictMode);
    QUrl url = Http::join(base, path);
    url.setQuery(QStringLiteral("key=") + Http::segment(key), QUrl::StrictMode);
    return QNetworkRequest(url);
}

QCoro::Task<OffcloudUploadResult> upload(Connection connection, QByteArray form, QHttpMultiPart *multiPart, QString key)
{
    QNetworkRequest post = request(cloudPath, key);
    if (!multiPart)
        post.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    const QString path = post.url().path();
    qCDebug(lcOffcloud).noquote() << "📤 POST" << path;
    const Answer answer = co_await Http::send(connection.network.get(), post, "POST", form, multiPart);
    Http::logAnswer(lcOffcloud(), path, answer, key);
    if (answer.failure)
        co_return failure(DebridHttp::failureText(answer));
    if (answer.status != 200)
        co_return failure(QStringLiteral("HTTP %1: %2").arg(answer.status).arg(Http::bodyText(answer.body, key, 2000)));
    QString error;
    const auto object = Http::jsonObject(answer.body, &error);
    if (!object) {
        qCDebug(lcOffcloud).noquote() << "❌ upload answer unreadable:" << error;
        co_return failure(error);
    }
    OffcloudUploadResult result = OffcloudAnswers::uploadResult(*object);
    if (!result.success) {
        qCDebug(lcOffcloud) << "❌ upload refused";
        co_return result;
    }
    qCDebug(lcOffcloud).noquote() << "✅ job" << result.requestId.value_or(QString()) << "created";
    co_return result;
}

// The status answer; none (logged) when it is not a 200 with a JSON object.
QCoro::Task<std::optional<QJsonObject>> status(Connection connection, QString requestId, QString key)
{
    QNetworkRequest post = request(cloudStatusPath, key);
    post.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    const QString path = post.url().path();
    const Http::Fields fields{{QStringLiteral("requestId"), requestId}};
    const QByteArray form = Http::formBody(fields);
    qCDebug(lcOffcloud).noquote() << "🔍 POST" << path << "for job" << requestId;
    const Answer answer = co_await Http::send(connection.network.get(), post, "POST", form);
    // A finished job's answer holds its download link: the log drops it.
    Http::logAnswer(lcOffcloud(), path, answer, key);
    if (answer.status != 200)
        co_return std::nullopt;
    QString error;
    const auto object = Http::jsonObject(answer.body, &error);
    if (!object)
        qCDebug(lcOffcloud).noquote() << "❌ status answer unreadable:" << error;
    co_return object;
}

// The first file link the cloud lists for a finished job; none when it lists none.
QCoro::Task<std::optional<QString>> exploredLink(Connection connection, QString requestId, QString key)
{
    const QNetworkRequest get = request(cloudExplorePath + Http::segment(requestId), key);
    const QString path = get.url().path();
    qCDebug(lcOffcloud).noquote() << "🔍 GET" << path;
    const Answer answer = co_await Http::send(connection.network.get(), get, "GET");
    // The answer lists links that carry no key but lead to the user's files: the log drops them.
    Http::logAnswer(lcOffcloud(), path, answer, key);
    if (answer.status != 200)
        co_return std::nullopt;
    co_return OffcloudAnswers::exploredLink(answer.body);
}

QCoro::Task<OffcloudUploadResult> uploadFormWith(Connection connection, QString key, QString url)
{
    const Http::Fields fields{{QStringLiteral("url"), url}};
    const QByteArray form = Http::formBody(fields);
    co_return co_await upload(connection, form, nullptr, key);
}

QCoro::Task<OffcloudUploadResult> uploadTorrentFileWith(Connection connection, QString key, PickedFile file)
{
    QString error;
    const auto bytes = DebridHttp::readPickedFile(file, &error);
    if (!bytes) {
        qCDebug(lcOffcloud).noquote() << "❌ cannot read" << file.name << "-" << error;
        co_return failure(error);
    }
    const QString partName = QStringLiteral("url");
    const Http::FilePart part{partName, file.name, *bytes, QStringLiteral("application/x-bittorrent")};
    QHttpMultiPart *multiPart = Http::multipart({part});
    co_return co_await upload(connection, {}, multiPart, key);
}

QCoro::Task<std::optional<OffcloudStatusResult>> checkMagnetStatusWith(
    Connection connection, QString key, QString requestId)
{
    const auto answer = co_await status(connection, requestId, key);
    if (!answer)
        co_return errorStatus(requestId);
    const OffcloudStatusResult result = OffcloudAnswers::statusResult(*answer, requestId);
    if (result.status != OffcloudMagnetStatus::ready || result.url)
        co_return result;

    const auto explored = co_await exploredLink(connection, requestId, key);
    if (!explored) {
        qCDebug(lcOffcloud).noquote() << "❌ job" << requestId << "is downloaded without a link";
        co_return errorStatus(requestId);
    }
    co_return OffcloudStatusResult{OffcloudMagnetStatus::ready, *explored, requestId};
}

QCoro::Task<std::optional<UnifiedTorrentInfo>> getTorrentInfoWith(Connection connection, QString key, QString requestId)
{
    const auto answer = co_await status(connection, requestId, key);
    if (!answer)
        co_return std::nullopt;
    const auto name = OffcloudAnswers::jobName(*answer, requestId);
    if (!name)
        co_return std::nullopt;
    UnifiedTorrentInfo info;
    info.name = *name;
    co_return info;
}

QCoro::Task<std::optional<QString>> unlockStreamingUrlWith(QString link)
{
    co_return link;
}

QCoro::Task<std::optional<QString>> readKey(SettingsService *settings)
{
    co_return co_await settings->getOffcloudApiKey();
}

const DebridHttp::KeySource keySource{"Offcloud", &lcOffcloud, &readKey};

// A blank id names no job: nothing is asked, whether or not there is a key.
QCoro::Task<std::optional<OffcloudStatusResult>> checkNamedJob(Connection connection, QString requestId)
{
    if (requestId.trimmed().isEmpty())
        co_return errorStatus(requestId);
    co_return co_await DebridHttp::withKey(keySource, std::move(connection), std::optional<OffcloudStatusResult>(),
        &checkMagnetStatusWith, std::move(requestId));
}

} // namespace

OffcloudService::OffcloudService(SettingsService &settings)
    : m_connection(DebridHttp::connection(settings))
{
}

// Each operation hands a copy of the connection to a coroutine of its own, so no call reads
// this object after its first wait.

QCoro::Task<OffcloudUploadResult> OffcloudService::uploadMagnet(QString magnetLink)
{
    return DebridHttp::withKey(
        keySource, m_connection, failure(DebridHttp::noKeyText()), &uploadFormWith, std::move(magnetLink));
}

QCoro::Task<OffcloudUploadResult> OffcloudService::uploadTorrent(QString address)
{
    return DebridHttp::withKey(
        keySource, m_connection, failure(DebridHttp::noKeyText()), &uploadFormWith, std::move(address));
}

QCoro::Task<OffcloudUploadResult> OffcloudService::uploadTorrentFile(PickedFile file)
{
    return DebridHttp::withKey(
        keySource, m_connection, failure(DebridHttp::noKeyText()), &uploadTorrentFileWith, std::move(file));
}

QCoro::Task<std::optional<OffcloudStatusResult>> OffcloudService::checkMagnetStatus(QString requestId)
{
    return checkNamedJob(m_connection, std::move(requestId));
}

QCoro::Task<std::optional<UnifiedTorrentInfo>> OffcloudService::getTorrentInfo(QString requestId)
{
    return DebridHttp::withKey(
        keySource, m_connection, std::optional<UnifiedTorrentInfo>(), &getTorrentInfoWith, std::move(requestId));
}

QCoro::Task<std::optional<QString>> OffcloudService::unlockStreamingUrl(QString link)
{
    return unlockStreamingUrlWith(std::move(link));
}
