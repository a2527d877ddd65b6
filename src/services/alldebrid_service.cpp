#include "alldebrid_service.h"

#include "app/app_config.h"
#include "services/debrid_http.h"
#include "services/settings_service.h"
#include "utils/logging.h"

#include <QFile>
#include <QHttpMultiPart>
#include <QJsonArray>

ZERLITH_LOGGER(lcAllDebrid, "alldebrid")

using DebridHttp::Answer;

namespace {

const QString uploadPath = QStringLiteral("/v4/magnet/upload");
const QString uploadFilePath = QStringLiteral("/v4/magnet/upload/file");
const QString statusPath = QStringLiteral("/v4/magnet/status");
const QString unlockPath = QStringLiteral("/v4/link/unlock");

QString noKeyText()
{
    return QStringLiteral("API key not found");
}

AllDebridUploadResult failure(const QString &text)
{
    return AllDebridUploadResult{std::nullopt, false, text};
}

// AllDebrid's success: status 200, a JSON object whose "status" is "success", with a "data"
// object. Gives that "data".
std::optional<QJsonObject> successData(const Answer &answer)
{
    if (answer.status != 200)
        return std::nullopt;
    QString error;
    const auto object = DebridHttp::jsonObject(answer.body, &error);
    if (!object || object->value(QLatin1String("status")).toString() != QLatin1String("success")
        || !object->value(QLatin1String("data")).isObject())
        return std::nullopt;
    return object->value(QLatin1String("data")).toObject();
}

// The id of the first job an upload answer lists under `listName` ("magnets" or "files"), as text.
std::optional<QString> createdJobId(const Answer &answer, const QString &listName)
{
    const auto data = successData(answer);
    if (!data)
        return std::nullopt;
    const QJsonArray jobs = data->value(listName).toArray();
    if (jobs.isEmpty())
        return std::nullopt;
    const QJsonObject first = jobs.first().toObject();
    if (!first.contains(QLatin1String("id")))
        return std::nullopt;
    return DebridHttp::valueText(first.value(QLatin1String("id")));
}

// The job entry of a status answer: the first of a list, or the one object. None for an empty
// list or anything else.
std::optional<QJsonObject> jobEntry(const QJsonObject &data)
{
    const QJsonValue magnets = data.value(QLatin1String("magnets"));
    if (magnets.isArray()) {
        const QJsonArray list = magnets.toArray();
        if (list.isEmpty())
            return std::nullopt;
        return list.first().toObject();
    }
    if (magnets.isObject())
        return magnets.toObject();
    return std::nullopt;
}

AllDebridStatusResult statusOf(const QJsonObject &entry, const QString &id)
{
    const QJsonValue code = entry.value(QLatin1String("statusCode"));
    const QJsonValue links = entry.value(QLatin1String("links"));
    const bool hasCode = code.isDouble();
    const qint64 statusCode = code.toInteger();
    if (hasCode && statusCode == 4 && links.isArray() && !links.toArray().isEmpty()) {
        const QJsonValue link = links.toArray().first().toObject().value(QLatin1String("link"));
        if (link.isString())
            return {AllDebridMagnetStatus::ready, link.toString(), id};
        return {AllDebridMagnetStatus::error, std::nullopt, id};
    }
    if (!hasCode || statusCode > 3)
        return {AllDebridMagnetStatus::error, std::nullopt, id};
    return {AllDebridMagnetStatus::processing, std::nullopt, id};
}

QString fileNameOf(const QString &address)
{
    return address.mid(address.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

AllDebridService::AllDebridService(SettingsService &settings)
    : m_settings(&settings)
{
}

QCoro::Task<std::optional<QString>> AllDebridService::apiKey()
{
    SettingsService *settings = m_settings;
    const auto service = co_await settings->getPreferredDebridService();
    if (service && service->compare(QLatin1String("offcloud"), Qt::CaseInsensitive) == 0) {
        qCDebug(lcAllDebrid) << "🔍 the settings name Offcloud: no AllDebrid key";
        co_return std::nullopt;
    }
    co_return co_await settings->getAllDebridApiKey();
}

QNetworkRequest AllDebridService::request(const QString &path, Auth auth, const QString &key) const
{
    QUrl url = AppConfig::current().allDebridApiBase;
    QString basePath = url.path();
    if (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    url.setPath(basePath + path);
    QNetworkRequest request(url);
    if (auth == Auth::bearer)
        request.setRawHeader("Authorization", "Bearer " + key.toUtf8());
    return request;
}

QCoro::Task<AllDebridUploadResult> AllDebridService::upload(
    QString path, QByteArray form, QHttpMultiPart *multiPart, QString listName, QString key)
{
    QNetworkRequest post = request(path, Auth::bearer, key);
    if (!multiPart)
        post.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    qCDebug(lcAllDebrid).noquote() << "📤 POST" << path;
    const Answer answer = co_await DebridHttp::send(&m_network, post, DebridHttp::Verb::post, form, multiPart, key);
    qCDebug(lcAllDebrid).noquote() << "📥" << path << answer.status << DebridHttp::bodyText(answer.body, key);

    if (answer.failure) {
        qCDebug(lcAllDebrid).noquote() << "❌ upload failed:" << *answer.failure;
        co_return failure(*answer.failure);
    }
    if (answer.status != 200)
        co_return failure(
            QStringLiteral("HTTP %1: %2").arg(answer.status).arg(DebridHttp::bodyText(answer.body, key, 2000)));
    QString error;
    if (!DebridHttp::jsonObject(answer.body, &error)) {
        qCDebug(lcAllDebrid).noquote() << "❌ upload answer unreadable:" << error;
        co_return failure(error);
    }
    const auto id = createdJobId(answer, listName);
    if (!id) {
        qCDebug(lcAllDebrid) << "❌ upload answer without a job id";
        co_return failure(QStringLiteral("Invalid response format"));
    }
    qCDebug(lcAllDebrid).noquote() << "✅ job" << *id << "created";
    co_return AllDebridUploadResult{*id, true, std::nullopt};
}

QCoro::Task<AllDebridUploadResult> AllDebridService::uploadMagnet(QString magnetLink)
{
    const auto key = co_await apiKey();
    if (!key) {
        qCDebug(lcAllDebrid) << "❌ no AllDebrid key, nothing sent";
        co_return failure(noKeyText());
    }
    const DebridHttp::Fields fields{{QStringLiteral("magnets[]"), magnetLink}};
    const QByteArray form = DebridHttp::formBody(fields);
    const QString listName = QStringLiteral("magnets");
    co_return co_await upload(uploadPath, form, nullptr, listName, *key);
}

QCoro::Task<std::optional<AllDebridUploadResult>> AllDebridService::uploadTorrent(QString address)
{
    const auto key = co_await apiKey();
    if (!key) {
        qCDebug(lcAllDebrid) << "❌ no AllDebrid key, nothing sent";
        co_return std::nullopt;
    }
    const QUrl url(address);
    qCDebug(lcAllDebrid).noquote() << "🔍 GET" << url.path();
    const QNetworkRequest get(url);
    const Answer torrent = co_await DebridHttp::send(&m_network, get, DebridHttp::Verb::get, {}, nullptr, *key);
    if (torrent.failure) {
        qCDebug(lcAllDebrid).noquote() << "❌ fetching the torrent failed:" << *torrent.failure;
        co_return failure(*torrent.failure);
    }
    if (torrent.status != 200) {
        qCDebug(lcAllDebrid) << "❌ fetching the torrent answered" << torrent.status;
        co_return failure(QStringLiteral("Failed to download torrent file"));
    }
    const QString fileName = fileNameOf(address);
    const QString partName = QStringLiteral("files[]");
    QHttpMultiPart *multiPart = DebridHttp::filePart(partName, fileName, torrent.body);
    const QString listName = QStringLiteral("files");
    co_return co_await upload(uploadFilePath, {}, multiPart, listName, *key);
}

QCoro::Task<AllDebridUploadResult> AllDebridService::uploadTorrentFile(PickedFile file)
{
    const auto key = co_await apiKey();
    if (!key) {
        qCDebug(lcAllDebrid) << "❌ no AllDebrid key, nothing sent";
        co_return failure(noKeyText());
    }
    QFile source(file.path);
    if (!source.open(QIODevice::ReadOnly)) {
        qCDebug(lcAllDebrid).noquote() << "❌ cannot read" << file.name << "-" << source.errorString();
        co_return failure(source.errorString());
    }
    const QByteArray bytes = source.readAll();
    source.close();
    const QString partName = QStringLiteral("files[]");
    QHttpMultiPart *multiPart = DebridHttp::filePart(partName, file.name, bytes);
    const QString listName = QStringLiteral("files");
    co_return co_await upload(uploadFilePath, {}, multiPart, listName, *key);
}

QCoro::Task<std::optional<QJsonObject>> AllDebridService::status(QString id, QString key)
{
    QNetworkRequest post = request(statusPath, Auth::bearer, key);
    post.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    const DebridHttp::Fields fields{{QStringLiteral("id"), id}};
    const QByteArray form = DebridHttp::formBody(fields);
    qCDebug(lcAllDebrid).noquote() << "🔍 POST" << statusPath << "for job" << id;
    const Answer answer = co_await DebridHttp::send(&m_network, post, DebridHttp::Verb::post, form, nullptr, key);
    qCDebug(lcAllDebrid).noquote() << "📥" << statusPath << answer.status << DebridHttp::bodyText(answer.body, key);
    if (answer.failure)
        qCDebug(lcAllDebrid).noquote() << "❌ status request failed:" << *answer.failure;
    co_return successData(answer);
}

QCoro::Task<std::optional<AllDebridStatusResult>> AllDebridService::checkMagnetStatus(QString id)
{
    const auto key = co_await apiKey();
    if (!key) {
        qCDebug(lcAllDebrid) << "❌ no AllDebrid key, nothing sent";
        co_return std::nullopt;
    }
    const auto data = co_await status(id, *key);
    if (!data)
        co_return AllDebridStatusResult{AllDebridMagnetStatus::error, std::nullopt, id};
    const auto entry = jobEntry(*data);
    if (!entry) {
        qCDebug(lcAllDebrid).noquote() << "🔍 no entry for job" << id;
        co_return std::nullopt;
    }
    co_return statusOf(*entry, id);
}

QCoro::Task<std::optional<UnifiedTorrentInfo>> AllDebridService::getTorrentInfo(QString id)
{
    const auto key = co_await apiKey();
    if (!key) {
        qCDebug(lcAllDebrid) << "❌ no AllDebrid key, nothing sent";
        co_return std::nullopt;
    }
    const auto data = co_await status(id, *key);
    const auto entry = data ? jobEntry(*data) : std::nullopt;
    if (!entry)
        co_return std::nullopt;

    UnifiedTorrentInfo info;
    info.name = entry->value(QLatin1String("name")).toString(QStringLiteral("Unknown"));
    QList<UnifiedFile> files;
    const QJsonArray links = entry->value(QLatin1String("links")).toArray();
    for (const auto &item : links) {
        const QJsonObject link = item.toObject();
        files.append(UnifiedFile{link.value(QLatin1String("filename")).toString(QStringLiteral("Unknown")),
            link.value(QLatin1String("link")).toString(), link.value(QLatin1String("size")).toInteger()});
    }
    info.links = files;
    qCDebug(lcAllDebrid).noquote() << "✅ job" << id << "lists" << files.size() << "files";
    co_return info;
}

QCoro::Task<std::optional<QString>> AllDebridService::unlockStreamingUrl(QString link)
{
    const auto key = co_await apiKey();
    if (!key) {
        qCDebug(lcAllDebrid) << "❌ no AllDebrid key, nothing sent";
        co_return std::nullopt;
    }
    QNetworkRequest post = request(unlockPath, Auth::none, *key);
    post.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    const DebridHttp::Fields fields{{QStringLiteral("agent"), AppConfig::current().debridAgent},
        {QStringLiteral("apikey"), *key}, {QStringLiteral("link"), link}};
    const QByteArray form = DebridHttp::formBody(fields);
    qCDebug(lcAllDebrid).noquote() << "🔍 POST" << unlockPath;
    const Answer answer = co_await DebridHttp::send(&m_network, post, DebridHttp::Verb::post, form, nullptr, *key);
    // The answer holds the direct link, which carries a token of its own: only its status is logged.
    qCDebug(lcAllDebrid).noquote() << "📥" << unlockPath << answer.status;
    const auto data = successData(answer);
    const QJsonValue direct = data ? data->value(QLatin1String("link")) : QJsonValue();
    if (!direct.isString()) {
        qCDebug(lcAllDebrid) << "❌ no direct link";
        co_return std::nullopt;
    }
    qCDebug(lcAllDebrid) << "✅ link unlocked";
    co_return direct.toString();
}
