#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// A record's JSON form in its own key order; QJsonObject keeps its keys sorted.
using JsonEntries = QList<QPair<QString, QJsonValue>>;

// Reading and writing helpers shared by the backend record types.
namespace RecordFields {

// The value's plain conversion to text: a text as it is, a number in decimal, a flag as
// "true"/"false", null or a missing value as the empty text, an array or object as compact JSON.
QString textForm(const QJsonValue &value);

// A JSON integer in the range of int. Qt keeps every integral JSON number as an integer, so an
// integral real cannot be told apart from it here.
std::optional<int> jsonInteger(const QJsonValue &value);

// An ISO-8601 date and time; the backend's form with a space between date and time is accepted.
// A time read in UTC writes back with its "Z", a local one without a zone.
std::optional<QDateTime> parseTime(const QString &text);
QString timeText(const QDateTime &time);

QJsonValue orNull(const std::optional<QString> &value);
QJsonValue orNull(const std::optional<int> &value);
QJsonValue orNull(const std::optional<double> &value);

QJsonObject toObject(const JsonEntries &entries);

} // namespace RecordFields
