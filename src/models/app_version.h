#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>
#include <stdexcept>

class RecordModel;

// A version text that cannot be compared, or a version record that cannot be read.
class VersionFormatError : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

// The parts of a version text split at "." and read as decimal integers; throws
// VersionFormatError when a part is not one ("", "1.x", "1..2").
QList<qint64> versionParts(const QString &text);

// A published build of the program, a record of the collection `versions`.
struct AppVersion {
    QString id;
    QString versionNumber;
    QString platform;
    QString buildType;
    QString releaseNotes;
    QString downloadUrl;
    bool isCritical = false;
    bool isAvailable = false;
    int buildNumber = 0;

    // Reads through the record's typed readers. Throws VersionFormatError when `build_number` is
    // missing, empty or not a decimal integer, or `created` / `updated` is not a time.
    static AppVersion fromRecord(const RecordModel &record);

    // The 8 keys in field order, `build_number` as decimal text, no id; toJson() holds the same
    // pairs in a QJsonObject's sorted order.
    QList<QPair<QString, QJsonValue>> toJsonEntries() const;
    QJsonObject toJson() const;

    // Compares exactly the first three parts (1.2.3.9 is not newer than 1.2.3). Throws
    // VersionFormatError when either text has fewer than three parts or a part that is no
    // decimal integer.
    bool isNewerThan(const QString &other) const;

    bool operator==(const AppVersion &) const = default;
};

enum class UpdatePriority { None, Recommended, Critical };

// The outcome of an update check: the version to offer, or none with priority None.
struct UpdateInfo {
    std::optional<AppVersion> version;
    UpdatePriority priority = UpdatePriority::None;

    static UpdateInfo noUpdate() { return {}; }
    bool hasUpdate() const { return version.has_value(); }

    bool operator==(const UpdateInfo &) const = default;
};
