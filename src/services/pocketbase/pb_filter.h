#pragma once

#include <QString>
#include <QVariantMap>

#include <stdexcept>

// Builds a backend filter from an expression with named placeholders, for example
//   pbFilter("owner = {:owner} && type = {:type}", {{"owner", id}, {"type", "movie"}})
// Each value is written as a literal of its own (texts quoted and escaped), so no value can change
// what the filter does. Callers never paste raw text into a filter.
class FilterError : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

QString pbFilter(const QString &expression, const QVariantMap &params);

// The literal form of one value: a quoted text, a number, true / false, null or a quoted date.
// A real number is written as a plain decimal (the shortest that reads back the same); NaN and
// the infinities have no literal and are refused with FilterError.
QString pbFilterLiteral(const QVariant &value);

// The value for `field ~ {:name}` that finds `text` anywhere in the field, and nothing else: the
// pattern's own wildcards '%' and '_' (and the escape '\\') in `text` are escaped, and the text is
// wrapped in '%' here (the backend wraps a value only when it holds no '%', and then takes any
// '%' in it as a wildcard).
QString pbContainsPattern(const QString &text);
