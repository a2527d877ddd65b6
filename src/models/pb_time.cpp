#include "pb_time.h"

namespace {

// The number written with the ASCII digits at [from, from + count) of `text`; none for anything
// else.
std::optional<int> digitsAt(QStringView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The backend's own form, "2026-01-02 10:20:30.123Z" (or with a 'T', or without the
// milliseconds), read by hand: every record holds two such times, and QDateTime::fromString
// costs several times more. None for any other text, also for a field out of range, which
// fromString then reads in its own way (it takes "24:00:00" as the next midnight).
std::optional<QDateTime> backendForm(QStringView text)
{
    const qsizetype size = text.size();
    if (size != 20 && size != 24)
        return std::nullopt;
    const auto at = [text](qsizetype i, char16_t c) { return text[i] == c; };
    if (!at(4, u'-') || !at(7, u'-') || !(at(10, u' ') || at(10, u'T')) || !at(13, u':') || !at(16, u':')
        || !at(size - 1, u'Z') || (size == 24 && !at(19, u'.')))
        return std::nullopt;
    const auto year = digitsAt(text, 0, 4);
    const auto month = digitsAt(text, 5, 2);
    const auto day = digitsAt(text, 8, 2);
    const auto hour = digitsAt(text, 11, 2);
    const auto minute = digitsAt(text, 14, 2);
    const auto second = digitsAt(text, 17, 2);
    const auto ms = size == 24 ? digitsAt(text, 20, 3) : std::optional<int>(0);
    if (!year || !month || !day || !hour || !minute || !second || !ms || !QDate::isValid(*year, *month, *day)
        || !QTime::isValid(*hour, *minute, *second, *ms))
        return std::nullopt;
    return QDateTime(QDate(*year, *month, *day), QTime(*hour, *minute, *second, *ms), Qt::UTC);
}

} // namespace

std::optional<QDateTime> pbParseTime(const QString &text)
{
    if (auto time = backendForm(text))
        return time;
    QString iso = text;
    // The backend separates date and time with a space where ISO-8601 has a 'T'.
    if (iso.size() > 10 && iso.at(10) == QLatin1Char(' '))
        iso[10] = QLatin1Char('T');
    const QDateTime time = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

QString pbTimeText(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}
