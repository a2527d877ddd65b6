#include "offcloud_answers.h"

#include "services/debrid_http.h"
#include "utils/json_value.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace OffcloudAnswers {

namespace {

OffcloudStatusResult errorStatus(const QString &requestId)
{
    return OffcloudStatusResult{OffcloudMagnetStatus::error, std::nullopt, requestId};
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

QJsonObject jobRecord(const QJsonObject &answer, const QString &requestId)
{
    const QJsonValue requests = answer.value(QLatin1String("requests"));
    if (requests.isArray()) {
        const QJsonArray list = requests.toArray();
        for (const auto &item : list) {
            const QJsonObject entry = item.toObject();
            if (DebridHttp::idText(entry.value(QLatin1String("requestId"))) == requestId)
                return entry;
        }
        return list.isEmpty() ? QJsonObject() : list.first().toObject();
    }
    const QJsonValue nested = answer.value(QLatin1String("status"));
    if (nested.isObject())
        return nested.toObject();
    return answer;
}

OffcloudStatusResult statusResult(const QJsonObject &answer, const QString &requestId)
{
    if (answer.contains(QLatin1String("error")))
        return errorStatus(requestId);
    const QJsonObject record = jobRecord(answer, requestId);
    if (record.contains(QLatin1String("error")))
        return errorStatus(requestId);
    const QString state = record.value(QLatin1String("status")).toString();
    // A queued or downloading job is on its way, like a created one.
    if (state == QLatin1String("created") || state == QLatin1String("queued") || state == QLatin1String("downloading"))
        return OffcloudStatusResult{OffcloudMagnetStatus::processing, std::nullopt, requestId};
    if (state != QLatin1String("downloaded"))
        return errorStatus(requestId);
    const QString url = record.value(QLatin1String("url")).toString();
    if (url.isEmpty())
        return OffcloudStatusResult{OffcloudMagnetStatus::ready, std::nullopt, requestId};
    return OffcloudStatusResult{OffcloudMagnetStatus::ready, url, requestId};
}

std::optional<QString> exploredLink(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonArray links = document.array();
    if (!document.isArray() || links.isEmpty() || !links.first().isString() || links.first().toString().isEmpty())
        return std::nullopt;
    return links.first().toString();
}

std::optional<QString> jobName(const QJsonObject &answer, const QString &requestId)
{
    if (answer.contains(QLatin1String("error")))
        return std::nullopt;
    const QJsonObject record = jobRecord(answer, requestId);
    if (record.contains(QLatin1String("error")))
        return std::nullopt;
    const QJsonValue name = record.value(QLatin1String("fileName"));
    return name.isUndefined() || name.isNull() ? QStringLiteral("Unknown") : JsonValue::text(name);
}

} // namespace OffcloudAnswers
