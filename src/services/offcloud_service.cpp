#include "offcloud_service.h"

#include "app/app_config.h"
#include "services/debrid_http.h"
#include "services/settings_service.h"
#include "utils/logging.h"

#include <QFile>
#include <QHttpMultiPart>
#include <QUrlQuery>

ZERLITH_LOGGER(lcOffcloud, "offcloud")

using DebridHttp::Answer;

namespace {

const QString cloudPath = QStringLiteral("/cloud");
const QString cloudStatusPath = QStringLiteral("/cloud/status");

OffcloudUploadResult failure(const QString &text)
{
    return OffcloudUploadResult{std::nullopt, false, text};
}

OffcloudStatusResult errorStatus(const QString &requestId)
{
    return OffcloudStatusResult{OffcloudMagnetStatus::error, std::nullopt, requestId};
}

// The API lives below "/api" of the service's address; a configured base may already name it.
QString apiPath(const QUrl &base, const QString &path)
{
    QString basePath = base.path();
    if (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    if (!basePath.endsWith(QLatin1String("/api")))
        basePath += QLatin1String("/api");
    return basePath + path;
}

OffcloudStatusResult statusOf(const QJsonObject &answer, const QString &requestId)
{
    if (answer.contains(QLatin1String("error")))
        return errorStatus(requestId);
    const QString state = answer.value(QLatin1String("status")).toString();
    const QString url = answer.value(QLatin1String("url")).toString();
    if (state == QLatin1String("downloaded") && !url.isEmpty())
        return {OffcloudMagnetStatus::ready, url, requestId};
    // A queued or downloading job is on its way, like a created one.
    if (state == QLatin1String("created") || state == QLatin1String("queued") || state == QLatin1String("downloading"))
        return {OffcloudMagnetStatus::processing, std::nullopt, requestId};
    return errorStatus(requestId);
}

} // namespace

OffcloudService::OffcloudService(SettingsService &settings)
    : m_settings(&settings)
{
}

QNetworkRequest OffcloudService::request(const QString &path, const QString &key) const
{
    QUrl url = AppConfig::current().offcloudApiBase;
    url.setPath(apiPath(url, path));
    url.setQuery(QStringLiteral("key=") + QString::fromLatin1(QUrl::toPercentEncoding(key)), QUrl::StrictMode);
    return QNetworkRequest(url);
}

QCoro::Task<OffcloudUploadResult> OffcloudService::upload(QByteArray form, QHttpMultiPart *multiPart, QString key)
{
    QNetworkRequest post = request(cloudPath, key);
    if (!multiPart)
        post.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    const QString path = post.url().path();
    qCDebug(lcOffcloud).noquote() << "📤 POST" << path;
    const Answer answer = co_await DebridHttp::send(&m_network, post, DebridHttp::Verb::post, form, multiPart, key);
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
    if (object->contains(QLatin1String("error")))
        co_return failure(DebridHttp::valueText(object->value(QLatin1String("error"))));
    if (object->contains(QLatin1String("not_available")))
        co_return failure(
            QStringLiteral("Not available: ") + DebridHttp::valueText(object->value(QLatin1String("not_available"))));
    if (object->contains(QLatin1String("requestId"))) {
        const QString id = DebridHttp::valueText(object->value(QLatin1String("requestId")));
        qCDebug(lcOffcloud).noquote() << "✅ job" << id << "created";
        co_return OffcloudUploadResult{id, true, std::nullopt};
    }
    co_return failure(QStringLiteral("Invalid response format"));
}

QCoro::Task<OffcloudUploadResult> OffcloudService::uploadMagnet(QString magnetLink)
{
    const auto key = co_await m_settings->getOffcloudApiKey();
    if (!key) {
        qCDebug(lcOffcloud) << "❌ no Offcloud key, nothing sent";
        co_return failure(QStringLiteral("API key not found"));
    }
    const DebridHttp::Fields fields{{QStringLiteral("url"), magnetLink}};
    const QByteArray form = DebridHttp::formBody(fields);
    co_return co_await upload(form, nullptr, *key);
}

QCoro::Task<OffcloudUploadResult> OffcloudService::uploadTorrent(QString address)
{
    const auto key = co_await m_settings->getOffcloudApiKey();
    if (!key) {
        qCDebug(lcOffcloud) << "❌ no Offcloud key, nothing sent";
        co_return failure(QStringLiteral("API key not found"));
    }
    const DebridHttp::Fields fields{{QStringLiteral("url"), address}};
    const QByteArray form = DebridHttp::formBody(fields);
    co_return co_await upload(form, nullptr, *key);
}

QCoro::Task<OffcloudUploadResult> OffcloudService::uploadTorrentFile(PickedFile file)
{
    const auto key = co_await m_settings->getOffcloudApiKey();
    if (!key) {
        qCDebug(lcOffcloud) << "❌ no Offcloud key, nothing sent";
        co_return failure(QStringLiteral("API key not found"));
    }
    QFile source(file.path);
    if (!source.open(QIODevice::ReadOnly)) {
        qCDebug(lcOffcloud).noquote() << "❌ cannot read" << file.name << "-" << source.errorString();
        co_return failure(source.errorString());
    }
    const QByteArray bytes = source.readAll();
    source.close();
    const QString partName = QStringLiteral("url");
    QHttpMultiPart *multiPart = DebridHttp::filePart(partName, file.name, bytes);
    co_return co_await upload({}, multiPart, *key);
}

QCoro::Task<std::optional<QJsonObject>> OffcloudService::status(QString requestId, QString key)
{
    QNetworkRequest post = request(cloudStatusPath, key);
    post.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    const QString path = post.url().path();
    const DebridHttp::Fields fields{{QStringLiteral("requestId"), requestId}};
    const QByteArray form = DebridHttp::formBody(fields);
    qCDebug(lcOffcloud).noquote() << "🔍 POST" << path << "for job" << requestId;
    const Answer answer = co_await DebridHttp::send(&m_network, post, DebridHttp::Verb::post, form, nullptr, key);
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

QCoro::Task<std::optional<OffcloudStatusResult>> OffcloudService::checkMagnetStatus(QString requestId)
{
    if (requestId.trimmed().isEmpty())
        co_return errorStatus(requestId);
    const auto key = co_await m_settings->getOffcloudApiKey();
    if (!key) {
        qCDebug(lcOffcloud) << "❌ no Offcloud key, nothing sent";
        co_return std::nullopt;
    }
    const auto answer = co_await status(requestId, *key);
    if (!answer)
        co_return errorStatus(requestId);
    co_return statusOf(*answer, requestId);
}

QCoro::Task<std::optional<UnifiedTorrentInfo>> OffcloudService::getTorrentInfo(QString requestId)
{
    const auto key = co_await m_settings->getOffcloudApiKey();
    if (!key) {
        qCDebug(lcOffcloud) << "❌ no Offcloud key, nothing sent";
        co_return std::nullopt;
    }
    const auto answer = co_await status(requestId, *key);
    if (!answer || answer->contains(QLatin1String("error")))
        co_return std::nullopt;
    const QJsonValue name = answer->value(QLatin1String("fileName"));
    UnifiedTorrentInfo info;
    info.name = name.isUndefined() || name.isNull() ? QStringLiteral("Unknown") : DebridHttp::valueText(name);
    co_return info;
}

QCoro::Task<std::optional<QString>> OffcloudService::unlockStreamingUrl(QString link)
{
    co_return link;
}
