#include "offcloud_answers.h"

#include "services/debrid_http.h"
#include "utils/json_value.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace OffcloudAnswers {

namespace {

OffcloudStatusResult errorStatus(const QString &requestId)
{
    return OffcloudStatusResult{OffcloudMagnetStatus::error, std::nullopt, requestId, std::nullopt};
}

} // namespace

OffcloudUploadResult uploadResult(const QJsonObject &answer)
{
    if (answer.contains(QLatin1String("error")))
        return OffcloudUploadResult{std::nullopt, false, JsonValue::text(answer.value(QLatin1String("error")))};
    if (answer.contains(QLatin1String("not_available")))
        return OffcloudUploadResult{std::nullopt, false,
            QStringLiteral("Not available: ") + JsonValue::text(answer.value(QLatin1String("not_available")))};
    const auto id = DebridHttp::idText(answer.value(QLatin1String("requestId")));
    if (!id)
        return OffcloudUploadResult{std::nullopt, false, QStringLiteral("Invalid response format")};
    return OffcloudUploadResult{*id, true, std::nullopt};
}

std::optional<QJsonObject> jobRecord(const QJsonObject &answer, const QString &requestId)
{
    const QJsonValue requests = answer.value(QLatin1String("requests"));
    if (requests.isArray()) {
        const QJsonArray list = requests.toArray();
        for (const auto &item : list) {
            const QJsonObject entry = item.toObject();
            if (DebridHttp::idText(entry.value(QLatin1String("requestId"))) == requestId)
                return entry;
        }
        return std::nullopt;
    }
    const QJsonValue nested = answer.value(QLatin1String("status"));
    const QJsonObject record = nested.isObject() ? nested.toObject() : answer;
    // A record that names its job must name the one asked about.
    const QJsonValue named = record.value(QLatin1String("requestId"));
    if (!named.isUndefined() && DebridHttp::idText(named) != requestId)
        return std::nullopt;
    return record;
}

std::optional<OffcloudStatusResult> statusResult(const QJsonObject &answer, const QString &requestId)
{
    if (answer.contains(QLatin1String("error")))
        return errorStatus(requestId);
    const auto found = jobRecord(answer, requestId);
    if (!found)
        return std::nullopt;
    const QJsonObject &record = *found;
    if (record.contains(QLatin1String("error")))
        return errorStatus(requestId);
    const QString state = record.value(QLatin1String("status")).toString();
    // A queued or downloading job is on its way, like a created one.
    if (state == QLatin1String("created") || state == QLatin1String("queued") || state == QLatin1String("downloading"))
        return OffcloudStatusResult{OffcloudMagnetStatus::processing, std::nullopt, requestId, std::nullopt};
    if (state != QLatin1String("downloaded"))
        return errorStatus(requestId);
    const QString url = record.value(QLatin1String("url")).toString();
    const QString fileName = record.value(QLatin1String("fileName")).toString();
    return OffcloudStatusResult{OffcloudMagnetStatus::ready, url.isEmpty() ? std::nullopt : std::optional(url),
        requestId, fileName.isEmpty() ? std::nullopt : std::optional(fileName)};
}

bool isOneFile(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    return document.isObject() && document.object().value(QLatin1String("error")) == QLatin1String("Bad archive");
}

QString cloudDownloadLink(const QUrl &webBase, const QString &requestId, const QString &fileName)
{
    return webBase.toString(QUrl::StripTrailingSlash) + QStringLiteral("/cloud/download/")
        + QString::fromLatin1(QUrl::toPercentEncoding(requestId)) + QLatin1Char('/')
        + QString::fromLatin1(QUrl::toPercentEncoding(fileName));
}

UnifiedFile linkedFile(const QString &link)
{
    const QString path = QUrl(link).path(QUrl::FullyDecoded);
    return UnifiedFile{path.section(QLatin1Char('/'), -1), link, 0};
}

std::optional<QList<UnifiedFile>> exploredFiles(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isArray())
        return std::nullopt;
    QList<UnifiedFile> files;
    const QJsonArray links = document.array();
    for (const auto &link : links)
        if (link.isString() && !link.toString().isEmpty())
            files.append(linkedFile(link.toString()));
    if (files.isEmpty())
        return std::nullopt;
    return files;
}

std::optional<QString> jobName(const QJsonObject &answer, const QString &requestId)
{
    if (answer.contains(QLatin1String("error")))
        return std::nullopt;
    const auto found = jobRecord(answer, requestId);
    if (!found || found->contains(QLatin1String("error")))
        return std::nullopt;
    const QJsonValue name = found->value(QLatin1String("fileName"));
    return name.isUndefined() || name.isNull() ? QStringLiteral("Unknown") : JsonValue::text(name);
}

} // namespace OffcloudAnswers
