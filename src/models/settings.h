#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>
#include <stdexcept>

// The values a copy of a Settings record changes; a value left out (none) keeps the stored one.
struct SettingsChanges {
    std::optional<QString> debridApiKey = std::nullopt;
    std::optional<QString> debridService = std::nullopt;
    std::optional<QString> language = std::nullopt;
    std::optional<QString> omdbApiKey = std::nullopt;
};

// A user's record of the collection `settings`: the chosen debrid service with its key (one key
// field for either service), the OMDb key and the interface language. The record's
// `maintenance_mode` flag is not carried.
struct Settings {
    QString id;
    std::optional<QString> debridApiKey;
    std::optional<QString> omdbApiKey;
    QString language = QStringLiteral("fr");
    QString debridService = QStringLiteral("alldebrid");
    std::optional<QString> owner;
    QDateTime created;
    QDateTime updated;

    // Throws std::invalid_argument when a text field holds another type, or when `created` or
    // `updated` is missing or not a time. An absent or null text field reads as its default.
    static Settings fromJson(const QJsonObject &json);

    // The 8 keys in field order (none as null, times as ISO-8601 texts); toJson() holds the same
    // pairs, but a QJsonObject keeps its keys sorted.
    QList<QPair<QString, QJsonValue>> toJsonEntries() const;
    QJsonObject toJson() const;

    // id, owner, created and updated are copied unchanged.
    Settings copyWith(const SettingsChanges &changes) const;

    bool operator==(const Settings &) const = default;
};
