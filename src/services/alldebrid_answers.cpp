#include "alldebrid_answers.h"

#include "services/debrid_http.h"
#include "utils/json_value.h"

#include <QHash>
#include <QJsonArray>

namespace AllDebridAnswers {

namespace {

// The files of a files answer's tree, folders flattened, in their order.
void collectFiles(const QJsonArray &entries, QList<UnifiedFile> &files)
{
    for (const auto &item : entries) {
        const QJsonObject entry = item.toObject();
        const QJsonValue children = entry.value(QLatin1String("e"));
        if (children.isArray()) {
            collectFiles(children.toArray(), files);
            continue;
        }
        files.append(UnifiedFile{entry.value(QLatin1String("n")).toString(QStringLiteral("Unknown")),
            entry.value(QLatin1String("l")).toString(),
            JsonValue::wholeNumber(entry.value(QLatin1String("s"))).value_or(0)});
    }
}

std::optional<ServiceError> errorIn(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject error = value.toObject();
    const QString code = JsonValue::text(error.value(QLatin1String("code")));
    if (code.isEmpty())
        return std::nullopt;
    return ServiceError{code, error.value(QLatin1String("message")).toString()};
}

// The first entry of an upload answer's list ("magnets" or "files"), when the answer succeeded.
std::optional<QJsonObject> firstUploaded(const Http::Answer &answer, const QString &listName)
{
    const auto data = successData(answer);
    if (!data)
        return std::nullopt;
    const QJsonArray jobs = data->value(listName).toArray();
    if (jobs.isEmpty())
        return std::nullopt;
    return jobs.first().toObject();
}

} // namespace

std::optional<ServiceError> answerError(const Http::Answer &answer)
{
    QString unread;
    const auto object = Http::jsonObject(answer.body, &unread);
    if (!object || object->value(QLatin1String("status")).toString() != QLatin1String("error"))
        return std::nullopt;
    return errorIn(object->value(QLatin1String("error")));
}

std::optional<ServiceError> jobError(const Http::Answer &answer, const QString &listName)
{
    const auto entry = firstUploaded(answer, listName);
    if (!entry)
        return std::nullopt;
    return errorIn(entry->value(QLatin1String("error")));
}

DebridFailure failureOf(const QString &code)
{
    static const QHash<QString, DebridFailure> known{
        {QStringLiteral("AUTH_MISSING_APIKEY"), DebridFailure::badKey},
        {QStringLiteral("AUTH_BAD_APIKEY"), DebridFailure::badKey},
        {QStringLiteral("AUTH_BLOCKED"), DebridFailure::badKey},
        {QStringLiteral("AUTH_USER_BANNED"), DebridFailure::badKey},
        {QStringLiteral("MAGNET_NO_URI"), DebridFailure::badLink},
        {QStringLiteral("MAGNET_INVALID_URI"), DebridFailure::badLink},
        {QStringLiteral("MAGNET_INVALID_FILE"), DebridFailure::badLink},
        {QStringLiteral("MAGNET_FILE_UPLOAD_FAILED"), DebridFailure::badLink},
        {QStringLiteral("MAGNET_NO_FILE"), DebridFailure::badLink},
        {QStringLiteral("MAGNET_INVALID_ID"), DebridFailure::badLink},
        {QStringLiteral("LINK_DOWN"), DebridFailure::badLink},
        {QStringLiteral("LINK_IS_MISSING"), DebridFailure::badLink},
        {QStringLiteral("LINK_HOST_NOT_SUPPORTED"), DebridFailure::badLink},
        {QStringLiteral("MUST_BE_PREMIUM"), DebridFailure::notPremium},
        {QStringLiteral("MAGNET_MUST_BE_PREMIUM"), DebridFailure::notPremium},
        {QStringLiteral("FREE_TRIAL_LIMIT_REACHED"), DebridFailure::notPremium},
        {QStringLiteral("MAGNET_TOO_MANY_ACTIVE"), DebridFailure::limit},
        {QStringLiteral("MAGNET_TOO_MANY"), DebridFailure::limit},
        {QStringLiteral("LINK_TOO_MANY_DOWNLOADS"), DebridFailure::limit},
        {QStringLiteral("LINK_LIMIT_REACHED"), DebridFailure::limit},
        {QStringLiteral("MAINTENANCE"), DebridFailure::serviceDown},
        {QStringLiteral("INTERNAL"), DebridFailure::serviceDown},
    };
    return known.value(code, DebridFailure::other);
}

std::optional<QJsonObject> successData(const Http::Answer &answer)
{
    if (answer.status != 200)
        return std::nullopt;
    QString error;
    const auto object = Http::jsonObject(answer.body, &error);
    if (!object || object->value(QLatin1String("status")).toString() != QLatin1String("success")
        || !object->value(QLatin1String("data")).isObject())
        return std::nullopt;
    return object->value(QLatin1String("data")).toObject();
}

std::optional<CreatedJob> createdJob(const Http::Answer &answer, const QString &listName)
{
    const auto entry = firstUploaded(answer, listName);
    if (!entry)
        return std::nullopt;
    const auto id = DebridHttp::idText(entry->value(QLatin1String("id")));
    if (!id)
        return std::nullopt;
    return CreatedJob{*id, entry->value(QLatin1String("ready")).toBool(false)};
}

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

std::optional<qint64> statusCode(const QJsonObject &entry)
{
    const auto code = JsonValue::wholeNumber(entry.value(QLatin1String("statusCode")));
    if (!code || *code < 0)
        return std::nullopt;
    return code;
}

std::optional<QList<UnifiedFile>> jobFiles(const QJsonObject &data, const QString &id, QString *error)
{
    const QJsonArray magnets = data.value(QLatin1String("magnets")).toArray();
    for (const auto &item : magnets) {
        const QJsonObject magnet = item.toObject();
        if (DebridHttp::idText(magnet.value(QLatin1String("id"))) != id)
            continue;
        if (magnet.contains(QLatin1String("error"))) {
            if (error)
                *error = JsonValue::text(magnet.value(QLatin1String("error")));
            return std::nullopt;
        }
        QList<UnifiedFile> found;
        collectFiles(magnet.value(QLatin1String("files")).toArray(), found);
        return found;
    }
    if (error)
        *error = QStringLiteral("the answer does not list the job");
    return std::nullopt;
}

std::optional<QString> directLink(const Http::Answer &answer)
{
    const auto data = successData(answer);
    const QJsonValue direct = data ? data->value(QLatin1String("link")) : QJsonValue();
    if (!direct.isString() || direct.toString().isEmpty())
        return std::nullopt;
    return direct.toString();
}

std::optional<UnifiedFile> unlockedFile(const Http::Answer &answer)
{
    const auto direct = directLink(answer);
    if (!direct)
        return std::nullopt;
    const QJsonObject data = successData(answer).value_or(QJsonObject());
    const QJsonValue name = data.value(QLatin1String("filename"));
    if (!name.isString() || name.toString().isEmpty())
        return std::nullopt;
    return UnifiedFile{
        name.toString(), *direct, JsonValue::wholeNumber(data.value(QLatin1String("filesize"))).value_or(0)};
}

} // namespace AllDebridAnswers
