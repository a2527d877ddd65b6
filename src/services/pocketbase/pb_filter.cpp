#include "pb_filter.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

QString pbFilterLiteral(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("null");

    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        // The backend reads plain decimals only: no exponent, no "nan" or "inf".
        const double number = value.toDouble();
        if (!std::isfinite(number))
            throw FilterError("a filter number must be finite");
        return QString::number(number, 'f', QLocale::FloatingPointShortest);
    }
    case QMetaType::QDateTime:
        return pbFilterLiteral(value.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz'Z'")));
    default:
        break;
    }

    const QString text = value.toString();
    // The backend's text literal ends at the first quote that is not preceded by a backslash, and
    // a backslash escapes only the quote. A text ending in a backslash therefore has no literal.
    if (text.endsWith(QLatin1Char('\\')))
        throw FilterError("a filter value may not end with a backslash");
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

QString pbFilter(const QString &expression, const QVariantMap &params)
{
    static const QRegularExpression placeholder(QStringLiteral(R"(\{:(\w+)\})"));

    QString result;
    result.reserve(expression.size() + 32);
    qsizetype last = 0;
    auto it = placeholder.globalMatch(expression);
    while (it.hasNext()) {
        const auto match = it.next();
        const QString name = match.captured(1);
        const auto found = params.constFind(name);
        if (found == params.constEnd())
            throw FilterError("a filter placeholder has no value");
        result += QStringView(expression).mid(last, match.capturedStart() - last);
        result += pbFilterLiteral(*found);
        last = match.capturedEnd();
    }
    result += QStringView(expression).mid(last);
    return result;
}

QString pbContainsPattern(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}
