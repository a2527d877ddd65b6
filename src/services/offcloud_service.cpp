#include "offcloud_service.h"

#include "services/offcloud_answers.h"

#include "app/app_config.h"
#include "services/settings_service.h"
#include "utils/logging.h"

#include <QFile>
#include <QHttpMultiPart>

ZERLITH_LOGGER(lcOffcloud, "offcloud")

using DebridHttp::Answer;
using DebridHttp::Connection;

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
    QUrl url = AppConfig::current().offcloudApiBase;
    QString basePath = url.path();
    if (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    if (!basePath.endsWith(QLatin1String("/api")))
        basePath += QLatin1String("/api");
    url.setPath(QString::fromLatin1(QUrl::toPercentEncoding(basePath, "/")) + path, QUrl::StrictMode);
    url.setQuery(QStringLiteral("key=") + QString::fromLatin1(QUrl::toPercentEncoding(key)), QUrl::StrictMode);
    return QNetworkRequest(url);
}

QFileDevice::FileError readFile(const QString &path, QByteArray &bytes, QString &error)
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) {
        error = source.errorString();
        return source.error();
    }
    bytes = source.readAll();
    return QFileDevice::NoError;
}

QCoro::Task<OffcloudUploadResult> upload(Connection connection, QByteArray form, QHttpMultiPart *multiPart, QString key)
{
    QNetworkRequest post = request(cloudPath, key);
    if (!multiPart)
        post.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    const QString path = post.url().path();
    qCDebug(lcOffcloud).noquote() << "📤 POST" << path;
    const Answer answer
        = co_await DebridHttp::send(connection.network, post, DebridHttp::Verb::post, form, multiPart, key);
    qCDebug(lcOffcloud).noquote() << "📥" << path << answer.status << DebridHttp::bodyText(answer.body, key);

    if (answer.failure) {
        qCDebug(lcOffcloud).noquote() << "❌ upload failed:" << *answer.failure;
        co_return failure(*answer.failure);
    }
    if (answer.status != 200)
        co_return failure(
            QStringLiteral("HTTP %1: %2").arg(answer.status).arg(DebridHttp::bodyText(answer.body, key, 2000)));
    QString error;
    const auto object = DebridHttp::jsonObject(answer.body, &error);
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
    const DebridHttp::Fields fields{{QStringLiteral("requestId"), requestId}};
    const QByteArray form = DebridHttp::formBody(fields);
    qCDebug(lcOffcloud).noquote() << "🔍 POST" << path << "for job" << requestId;
    const Answer answer = co_await DebridHttp::send(connection.network, post, DebridHttp::Verb::post, form, nullptr, key);
    qCDebug(lcOffcloud).noquote() << "📥" << path << answer.status << DebridHttp::bodyText(answer.body, key);
    if (answer.failure) {
        qCDebug(lcOffcloud).noquote() << "❌ status request failed:" << *answer.failure;
        co_return std::nullopt;
    }
    if (answer.status != 200)
        co_return std::nullopt;
    QString error;
    const auto object = DebridHttp::jsonObject(answer.body, &error);
    if (!object)
        qCDebug(lcOffcloud).noquote() << "❌ status answer unreadable:" << error;
    co_return object;
}

// The first file link the cloud lists for a finished job; none when it lists none.
QCoro::Task<std::optional<QString>> exploredLink(Connection connection, QString requestId, QString key)
{
    const QNetworkRequest get
        = request(cloudExplorePath + QString::fromLatin1(QUrl::toPercentEncoding(requestId)), key);
    const QString path = get.url().path();
    qCDebug(lcOffcloud).noquote() << "🔍 GET" << path;
    const Answer answer = co_await DebridHttp::send(connection.network, get, DebridHttp::Verb::get, {}, nullptr, key);
    // The answer lists links that carry no key but lead to the user's files: only its status is logged.
    qCDebug(lcOffcloud).noquote() << "📥" << path << answer.status;
    if (answer.status != 200)
        co_return std::nullopt;
    co_return OffcloudAnswers::exploredLink(answer.body);
}

QCoro::Task<OffcloudUploadResult> uploadFormWith(Connection connection, QString url)
{
    const auto key = co_await connection.settings->getOffcloudApiKey();
    if (!key) {
        qCDebug(lcOffcloud) << "❌ no Offcloud key, nothing sent";
        co_return failure(QStringLiteral("API key not found"));
    }
    const DebridHttp::Fields fields{{QStringLiteral("url"), url}};
    const QByteArray form = DebridHttp::formBody(fields);
    co_return co_await upload(connection, form, nullptr, *key);
}

QCoro::Task<OffcloudUploadResult> uploadTorrentFileWith(Connection connection, PickedFile file)
{
    const auto key = co_await connection.settings->getOffcloudApiKey();
    if (!key) {
        qCDebug(lcOffcloud) << "❌ no Offcloud key, nothing sent";
        co_return failure(QStringLiteral("API key not found"));
    }
    QByteArray bytes;
    QString error;
    if (readFile(file.path, bytes, error) != QFileDevice::NoError) {
        qCDebug(lcOffcloud).noquote() << "❌ cannot read" << file.name << "-" << error;
        co_return failure(error);
    }
    const QString partName = QStringLiteral("url");
    QHttpMultiPart *multiPart = DebridHttp::filePart(partName, file.name, bytes);
    co_return co_await upload(connection, {}, multiPart, *key);
}

QCoro::Task<std::optional<OffcloudStatusResult>> checkMagnetStatusWith(Connection connection, QString requestId)
{
    if (requestId.trimmed().isEmpty())
        co_return errorStatus(requestId);
    const auto key = co_await connection.settings->getOffcloudApiKey();
    if (!key) {
        qCDebug(lcOffcloud) << "❌ no Offcloud key, nothing sent";
        co_return std::nullopt;
    }
    const auto answer = co_await status(connection, requestId, *key);
    if (!answer)
        co_return errorStatus(requestId);
    const OffcloudStatusResult result = OffcloudAnswers::statusResult(*answer, requestId);
    if (result.status != OffcloudMagnetStatus::ready || result.url)
        co_return result;

    const auto explored = co_await exploredLink(connection, requestId, *key);
    if (!explored) {
        qCDebug(lcOffcloud).noquote() << "❌ job" << requestId << "is downloaded without a link";
        co_return errorStatus(requestId);
    }
    co_return OffcloudStatusResult{OffcloudMagnetStatus::ready, *explored, requestId};
}

QCoro::Task<std::optional<UnifiedTorrentInfo>> getTorrentInfoWith(Connection connection, QString requestId)
{
    const auto key = co_await connection.settings->getOffcloudApiKey();
    if (!key) {
        qCDebug(lcOffcloud) << "❌ no Offcloud key, nothing sent";
        co_return std::nullopt;
    }
    const auto answer = co_await status(connection, requestId, *key);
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

} // namespace

OffcloudService::OffcloudService(SettingsService &settings)
    : m_connection(DebridHttp::connection(settings))
{
}

// Each operation hands a copy of the connection to a coroutine of its own, so no call reads
// this object after its first wait.

QCoro::Task<OffcloudUploadResult> OffcloudService::uploadMagnet(QString magnetLink)
{
    return uploadFormWith(m_connection, std::move(magnetLink));
}

QCoro::Task<OffcloudUploadResult> OffcloudService::uploadTorrent(QString address)
{
    return uploadFormWith(m_connection, std::move(address));
}

QCoro::Task<OffcloudUploadResult> OffcloudService::uploadTorrentFile(PickedFile file)
{
    return uploadTorrentFileWith(m_connection, std::move(file));
}

QCoro::Task<std::optional<OffcloudStatusResult>> OffcloudService::checkMagnetStatus(QString requestId)
{
    return checkMagnetStatusWith(m_connection, std::move(requestId));
}

QCoro::Task<std::optional<UnifiedTorrentInfo>> OffcloudService::getTorrentInfo(QString requestId)
{
    return getTorrentInfoWith(m_connection, std::move(requestId));
}

QCoro::Task<std::optional<QString>> OffcloudService::unlockStreamingUrl(QString link)
{
    return unlockStreamingUrlWith(std::move(link));
}
