#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>

// Records every log line written while it exists (and still passes them on), so a test can show
// what was logged and that no secret was.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();

    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // Each line reads "<level> <category>: <message>", the level one of debug, info, warning,
    // critical.
    QStringList lines() const;
    bool contains(const QString &text) const;
    QStringList linesContaining(const QString &text) const;
    void clear();

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message);

    mutable QMutex m_mutex;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};
