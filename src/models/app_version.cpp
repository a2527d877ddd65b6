#include "app_version.h"

#include "pb_time.h"
#include "record_model.h"

#include <QRegularExpression>

#include <limits>

namespace {

// A decimal integer: an optional sign and digits, nothing around them.
std::optional<qint64> decimalInteger(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

void requireTime(const RecordModel &record, const QString &key)
{
    if (!pbParseTime(record.getStringValue(key)))
        throw VersionFormatError("a version record's " + key.toStdString() + " is not a time");
}

} // namespace

QList<qint64> versionParts(const QString &text)
{
    QList<qint64> parts;
    for (const auto &part : text.split(QLatin1Char('.'))) {
        const auto value = decimalInteger(part);
        if (!value)
            throw VersionFormatError("the version text \"" + text.toStdString() + "\" has a part that is no number");
        parts.append(*value);
    }
    return parts;
}

AppVersion AppVersion::fromRecord(const RecordModel &record)
{
    AppVersion version;
    version.id = record.id();
    version.versionNumber = record.getStringValue(QStringLiteral("version_number"));
    version.platform = record.getStringValue(QStringLiteral("platform"));
    version.buildType = record.getStringValue(QStringLiteral("build_type"));
    version.releaseNotes = record.getStringValue(QStringLiteral("release_notes"));
    version.downloadUrl = record.getStringValue(QStringLiteral("download_url"));
    version.isCritical = record.getBoolValue(QStringLiteral("is_critical"));
    version.isAvailable = record.getBoolValue(QStringLiteral("is_available"));

    const auto buildNumber = decimalInteger(record.getStringValue(QStringLiteral("build_number")));
    if (!buildNumber || *buildNumber < std::numeric_limits<int>::min()
        || *buildNumber > std::numeric_limits<int>::max())
        throw VersionFormatError("the version record " + version.id.toStdString() + " has no readable build number");
    version.buildNumber = static_cast<int>(*buildNumber);

    requireTime(record, QStringLiteral("created"));
    requireTime(record, QStringLiteral("updated"));
    return version;
}

QList<QPair<QString, QJsonValue>> AppVersion::toJsonEntries() const
{
    return {
        {QStringLiteral("version_number"), versionNumber},
        {QStringLiteral("platform"), platform},
        {QStringLiteral("build_type"), buildType},
        {QStringLiteral("release_notes"), releaseNotes},
        {QStringLiteral("download_url"), downloadUrl},
        {QStringLiteral("is_critical"), isCritical},
        {QStringLiteral("is_available"), isAvailable},
        {QStringLiteral("build_number"), QString::number(buildNumber)},
    };
}

QJsonObject AppVersion::toJson() const
{
    QJsonObject json;
    for (const auto &[key, value] : toJsonEntries())
        json.insert(key, value);
    return json;
}

bool AppVersion::isNewerThan(const QString &other) const
{
    const QList<qint64> mine = versionParts(versionNumber);
    const QList<qint64> theirs = versionParts(other);
    if (mine.size() < 3 || theirs.size() < 3)
        throw VersionFormatError("a version text needs three parts to be compared");
    for (int i = 0; i < 3; ++i) {
        if (mine[i] != theirs[i])
            return mine[i] > theirs[i];
    }
    return false;
}
