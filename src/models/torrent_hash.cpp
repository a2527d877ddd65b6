#include "torrent_hash.h"

#include <algorithm>
#include <cmath>

using namespace RecordFields;

namespace {

QString text(const QJsonObject &json, const QString &key, const QString &fallback = {})
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return fallback;
    return textForm(value);
}

QDateTime time(const QJsonObject &json, const QString &key)
{
    return parseTime(text(json, key)).value_or(QDateTime::currentDateTime());
}

qint64 count(const QJsonValue &value)
{
    qint64 read = 1;
    if (value.isDouble() && std::trunc(value.toDouble()) == value.toDouble()) {
        // Any whole number the row holds, however large: one past what a count can be reads as
        // the largest count, never as an overflow.
        const double number = value.toDouble();
        if (number >= double(TorrentHash::maxUsageCount))
            return TorrentHash::maxUsageCount;
        read = number > 0 ? qint64(number) : 0;
    } else {
        bool ok = false;
        const qint64 parsed = textForm(value).toLongLong(&ok, 10);
        read = ok ? parsed : 1;
    }
    return std::clamp<qint64>(read, 0, TorrentHash::maxUsageCount);
}

} // namespace

TorrentHash TorrentHash::fromJson(const QJsonObject &json)
{
    TorrentHash row;
    row.id = text(json, QStringLiteral("id"));
    row.infoHash = text(json, QStringLiteral("info_hash"));
    row.originalTorrentFile = text(json, QStringLiteral("original_torrent_file"));
    const QJsonValue link = json.value(QStringLiteral("shared_debrid_service_id"));
    if (!link.isUndefined() && !link.isNull())
        row.sharedDebridServiceId = textForm(link);
    row.sharedStatus = text(json, QStringLiteral("shared_status"), QStringLiteral("processing"));
    row.firstUploader = text(json, QStringLiteral("first_uploader"));
    row.usageCount = count(json.value(QStringLiteral("usage_count")));
    row.sharedFileName = text(json, QStringLiteral("shared_file_name"));
    row.created = time(json, QStringLiteral("created"));
    row.updated = time(json, QStringLiteral("updated"));
    return row;
}

JsonEntries TorrentHash::toJsonEntries() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("info_hash"), infoHash},
        {QStringLiteral("original_torrent_file"), originalTorrentFile},
        {QStringLiteral("shared_debrid_service_id"), orNull(sharedDebridServiceId)},
        {QStringLiteral("shared_status"), sharedStatus},
        {QStringLiteral("first_uploader"), firstUploader},
        {QStringLiteral("usage_count"), usageCount},
        {QStringLiteral("shared_file_name"), sharedFileName},
        {QStringLiteral("created"), timeText(created)},
        {QStringLiteral("updated"), timeText(updated)},
    };
}

QJsonObject TorrentHash::toJson() const
{
    return toObject(toJsonEntries());
}
