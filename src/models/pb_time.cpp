#include "pb_time.h"

std::optional<QDateTime> pbParseTime(const QString &text)
{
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
