#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// Reads the fields of a backend record that must have their column's type; every reader throws
// RecordFormatError when the value is missing where it is required, or is of another type.
// Optional fields take a missing key and null alike as none.
class StrictReader
{
public:
    // `record` names the record in error texts ("episode", "season").
    StrictReader(const QJsonObject &json, QString record)
        : m_json(json)
        , m_record(std::move(record))
    {
    }

    QString requiredText(const QString &key) const;
    int requiredInteger(const QString &key) const;
    QDateTime requiredTime(const QString &key) const;

    std::optional<QString> optionalText(const QString &key) const;
    // An integer reads as a real number.
    std::optional<double> optionalNumber(const QString &key) const;
    // A missing key or null is false.
    bool flag(const QString &key) const;
    // Any value in its text form.
    std::optional<QString> anyAsText(const QString &key) const;

private:
    [[noreturn]] void fail(const QString &key, const char *expected) const;

    const QJsonObject &m_json;
    QString m_record;
};
