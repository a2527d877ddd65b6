#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// The one reading of JSON values as text and as whole numbers.
namespace JsonValue {

// A text as it is, an integer exactly, another number in its shortest exact form, true and false
// as words, an array or object in compact JSON, null or a missing value as the empty text.
QString text(const QJsonValue &value);

// A whole number held exactly: a JSON integer, or a number without a fraction within the range of
// qint64. None for anything else (a fraction, 1e20, a text).
std::optional<qint64> wholeNumber(const QJsonValue &value);

} // namespace JsonValue
