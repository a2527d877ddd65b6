#include "settings.h"

#include "pb_time.h"

namespace {

// The text of a field; nothing when it is absent or null.
std::optional<QString> optionalText(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw std::invalid_argument("a settings record's " + key.toStdString() + " is not a text");
    return value.toString();
}

QDateTime requiredTime(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    const auto time = value.isString() ? pbParseTime(value.toString()) : std::nullopt;
    if (!time)
        throw std::invalid_argument("a settings record's " + key.toStdString() + " is not a time");
    return *time;
}

QJsonValue jsonOf(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

} // namespace

Settings Settings::fromJson(const QJsonObject &json)
{
    Settings settings;
    settings.id = optionalText(json, QStringLiteral("id")).value_or(QString());
    settings.debridApiKey = optionalText(json, QStringLiteral("debrid_api_key"));
    settings.omdbApiKey = optionalText(json, QStringLiteral("omdb_api_key"));
    settings.language = optionalText(json, QStringLiteral("language")).value_or(QStringLiteral("fr"));
    settings.debridService = optionalText(json, QStringLiteral("debrid_service")).value_or(QStringLiteral("alldebrid"));
    settings.owner = optionalText(json, QStringLiteral("owner"));
    settings.created = requiredTime(json, QStringLiteral("created"));
    settings.updated = requiredTime(json, QStringLiteral("updated"));
    return settings;
}

QList<QPair<QString, QJsonValue>> Settings::toJsonEntries() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("debrid_api_key"), jsonOf(debridApiKey)},
        {QStringLiteral("omdb_api_key"), jsonOf(omdbApiKey)},
        {QStringLiteral("language"), language},
        {QStringLiteral("debrid_service"), debridService},
        {QStringLiteral("owner"), jsonOf(owner)},
        {QStringLiteral("created"), pbTimeText(created)},
        {QStringLiteral("updated"), pbTimeText(updated)},
    };
}

QJsonObject Settings::toJson() const
{
    QJsonObject json;
    for (const auto &[key, value] : toJsonEntries())
        json.insert(key, value);
    return json;
}

Settings Settings::copyWith(const SettingsChanges &changes) const
{
    Settings copy = *this;
    if (changes.debridApiKey)
        copy.debridApiKey = changes.debridApiKey;
    if (changes.debridService)
        copy.debridService = *changes.debridService;
    if (changes.language)
        copy.language = *changes.language;
    if (changes.omdbApiKey)
        copy.omdbApiKey = changes.omdbApiKey;
    return copy;
}
