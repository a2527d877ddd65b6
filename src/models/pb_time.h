#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The backend writes times as "2026-01-02 10:20:30.123Z"; other ISO-8601 forms
// ("2026-01-02T10:20:30Z", with an offset, a date alone) read as well. Nothing for "" or any
// other text.
std::optional<QDateTime> pbParseTime(const QString &text);

// The ISO-8601 text of a time, in UTC with milliseconds ("2026-01-02T10:20:30.123Z").
QString pbTimeText(const QDateTime &time);
