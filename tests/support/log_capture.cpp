#include "log_capture.h"

#include <QMutexLocker>

namespace {

LogCapture *s_active = nullptr;
QtMessageHandler s_previous = nullptr;

const char *levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        return "fatal";
    }
    return "unknown";
}

} // namespace

LogCapture::LogCapture()
{
    s_active = this;
    m_previous = qInstallMessageHandler(&LogCapture::handler);
    s_previous = m_previous;
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    s_active = nullptr;
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (s_active) {
        QMutexLocker lock(&s_active->m_mutex);
        s_active->m_lines.append(QStringLiteral("%1 %2: %3")
                                     .arg(QLatin1String(levelName(type)),
                                         QLatin1String(context.category ? context.category : "default"), message));
    }
    if (s_previous)
        s_previous(type, context, message);
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&m_mutex);
    return m_lines;
}

bool LogCapture::contains(const QString &text) const
{
    return !linesContaining(text).isEmpty();
}

QStringList LogCapture::linesContaining(const QString &text) const
{
    QMutexLocker lock(&m_mutex);
    QStringList found;
    for (const auto &line : m_lines)
        if (line.contains(text))
            found.append(line);
    return found;
}

void LogCapture::clear()
{
    QMutexLocker lock(&m_mutex);
    m_lines.clear();
}
