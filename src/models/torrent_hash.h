#pragma once

#include "record_fields.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// One row of the backend collection `torrent_hashes`, shared by all users: the debrid job or the
// streaming link of one torrent, identified by its info hash.
struct TorrentHash {
    QString id;
    QString infoHash; // lower case
    QString originalTorrentFile; // the first uploader's .torrent; empty for a row made from a magnet link
    std::optional<QString> sharedDebridServiceId; // the job id while it runs, the streaming link once ready
    QString sharedStatus = QStringLiteral("processing"); // "processing", "ready" or "error"
    QString firstUploader; // user id of the owner of the record that made the row
    qint64 usageCount = 1; // at least 0; a larger stored number reads as the largest one
    QString sharedFileName; // the name of the file the ready link leads to ("" when not known)
    QDateTime created = QDateTime::currentDateTime();
    QDateTime updated = QDateTime::currentDateTime();

    // The count a row may show: one use more must still be a number the backend stores exactly.
    static constexpr qint64 maxUsageCount = (qint64(1) << 53) - 1;

    // Never fails: a text field reads as its text form (absent: its default); `usage_count` as an
    // integer, or an integer held in text, else 1, kept within 0 and maxUsageCount; an unreadable
    // time as the current local time.
    static TorrentHash fromJson(const QJsonObject &json);

    // One use more than the row shows, without passing maxUsageCount.
    qint64 nextUsageCount() const { return usageCount < maxUsageCount ? usageCount + 1 : maxUsageCount; }

    // The keys in field order, none as null, times in ISO-8601.
    JsonEntries toJsonEntries() const;
    QJsonObject toJson() const;

    bool operator==(const TorrentHash &) const = default;
};
