#include "offcloud_answers.h"

#include "services/debrid_http.h"
#include "utils/json_value.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <algorithm>
#include <initializer_list>

namespace OffcloudAnswers {

namespace {

OffcloudStatusResult errorStatus(const QString &requestId, DebridFailure failure = DebridFailure::jobFailed,
    std::optional<QString> code = std::nullopt)
{
    return OffcloudStatusResult{
        OffcloudMagnetStatus::error, std::nullopt, requestId, std::nullopt, failure, std::move(code)};
}

bool mentions(const QString &text, std::initializer_list<const char *> words)
{
    return std::any_of(words.begin(), words.end(),
        [&text](const char *word) { return text.contains(QLatin1String(word), Qt::CaseInsensitive); });
}

} // namespace

DebridFailure failureOf(const QString &text, int httpStatus)
{
    if (httpStatus == 401 || httpStatus == 403
        || mentions(
            text, {"noauth", "not authorized", "unauthorized", "not logged", "api key", "apikey", "invalid key"}))
        return DebridFailure::badKey;
    if (mentions(text, {"premium"}))
        return DebridFailure::notPremium;
    if (mentions(text, {"limit", "exceeded", "too many", "quota"}))
        return DebridFailure::limit;
    if (mentions(text, {"valid url", "invalid url", "not a valid", "magnet", "torrent", "bad archive"}))
        return DebridFailure::badLink;
    if (httpStatus >= 500 || mentions(text, {"maintenance"}))
        return DebridFailure::serviceDown;
    return DebridFailure::other;
}

std::optional<QString> errorText(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject() || !document.object().contains(QLatin1String("error")))
        return std::nullopt;
    return JsonValue::text(document.object().value(QLatin1String("error")));
}

OffcloudUploadResult uploadResult(const QJsonObject &answer)
{
    if (answer.contains(QLatin1String("error"))) {
        const QString text = JsonValue::text(answer.value(QLatin1String("error")));
        return OffcloudUploadResult{std::nullopt, false, text, failureOf(text), text};
    }
    // The account's plan does not allow the download ({"not_available":"premium"} and the like).
    if (answer.contains(QLatin1String("not_available"))) {
        const QString what = JsonValue::text(answer.value(QLatin1String("not_available")));
        return OffcloudUploadResult{std::nullopt, false, QStringLiteral("Not available: ") + what,
            failureOf(what) == DebridFailure::limit ? DebridFailure::limit : DebridFailure::notPremium,
            QStringLiteral("not_available: ") + what};
    }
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
    if (answer.contains(QLatin1String("error"))) {
        const QString text = JsonValue::text(answer.value(QLatin1String("error")));
        const DebridFailure failure = failureOf(text);
        // A refused key says nothing of the job; anything else is the job's failure.
        return errorStatus(requestId, failure == DebridFailure::badKey ? failure : DebridFailure::jobFailed, text);
    }
    const auto found = jobRecord(answer, requestId);
    if (!found)
        return std::nullopt;
    const QJsonObject &record = *found;
    if (record.contains(QLatin1String("error")))
        return errorStatus(requestId, DebridFailure::jobFailed, JsonValue::text(record.value(QLatin1String("error"))));
    const QString state = record.value(QLatin1String("status")).toString();
    // A queued or downloading job is on its way, like a created one.
    if (state == QLatin1String("created") || state == QLatin1String("queued") || state == QLatin1String("downloading"))
        return OffcloudStatusResult{OffcloudMagnetStatus::processing, std::nullopt, requestId, std::nullopt};
    if (state != QLatin1String("downloaded"))
        return errorStatus(requestId, DebridFailure::jobFailed, state);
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
