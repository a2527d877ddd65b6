#include "strict_reader.h"

#include "record_fields.h"
#include "record_format_error.h"

namespace {

bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

} // namespace

QString StrictReader::requiredText(const QString &key) const
{
    const QJsonValue value = m_json.value(key);
    if (!value.isString())
        fail(key, "a text");
    return value.toString();
}

int StrictReader::requiredInteger(const QString &key) const
{
    const auto n = RecordFields::jsonInteger(m_json.value(key));
    if (!n)
        fail(key, "an integer");
    return *n;
}

QDateTime StrictReader::requiredTime(const QString &key) const
{
    const QJsonValue value = m_json.value(key);
    const auto time = value.isString() ? RecordFields::parseTime(value.toString()) : std::nullopt;
    if (!time)
        fail(key, "an ISO-8601 time");
    return *time;
}

std::optional<QString> StrictReader::optionalText(const QString &key) const
{
    const QJsonValue value = m_json.value(key);
    if (isAbsent(value))
        return std::nullopt;
    if (!value.isString())
        fail(key, "a text");
    return value.toString();
}

std::optional<double> StrictReader::optionalNumber(const QString &key) const
{
    const QJsonValue value = m_json.value(key);
    if (isAbsent(value))
        return std::nullopt;
    if (!value.isDouble())
        fail(key, "a number");
    return value.toDouble();
}

bool StrictReader::flag(const QString &key) const
{
    const QJsonValue value = m_json.value(key);
    if (isAbsent(value))
        return false;
    if (!value.isBool())
        fail(key, "a flag");
    return value.toBool();
}

std::optional<QString> StrictReader::anyAsText(const QString &key) const
{
    const QJsonValue value = m_json.value(key);
    if (isAbsent(value))
        return std::nullopt;
    return RecordFields::textForm(value);
}

void StrictReader::fail(const QString &key, const char *expected) const
{
    const QString found = m_json.contains(key) ? QStringLiteral("holds another type") : QStringLiteral("is missing");
    throw RecordFormatError(
        QStringLiteral("%1 record: \"%2\" %3, expected %4").arg(m_record, key, found, QString::fromLatin1(expected)));
}
