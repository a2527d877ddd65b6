#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// One backend record as the server returned it (its own fields and the system fields), with the
// typed readers the models use.
class RecordModel
{
public:
    RecordModel() = default;
    explicit RecordModel(QJsonObject data)
        : m_data(std::move(data))
    {
    }

    const QJsonObject &data() const { return m_data; }
    bool isEmpty() const { return m_data.isEmpty(); }

    QString id() const { return getStringValue(QStringLiteral("id")); }
    QString collectionName() const { return getStringValue(QStringLiteral("collectionName")); }

    // A number reads as its decimal text, a flag as "true" or "false", a missing field as "".
    QString getStringValue(const QString &key) const;
    // Texts "", "0" and "false" read as false; a number is true when it is not 0; missing is false.
    bool getBoolValue(const QString &key) const;
    // A number is cut to its whole part; one outside int's range, or a text that is not a decimal
    // int, reads as 0.
    int getIntValue(const QString &key) const;
    double getDoubleValue(const QString &key) const;
    QJsonArray getListValue(const QString &key) const;

private:
    QJsonObject m_data;
};
