#include "app_logger.h"

#include "logging.h"

ZERLITH_LOGGER(lcAppLogger, "player")

void AppLogger::d(const QString &message)
{
    qCDebug(lcAppLogger).noquote() << message;
}

void AppLogger::e(const QString &message, const QString &error)
{
    if (error.isEmpty())
        qCCritical(lcAppLogger).noquote() << message;
    else
        qCCritical(lcAppLogger).noquote() << QStringLiteral("%1 (error: %2)").arg(message, error);
}

void AppLogger::videoDebug(const QString &message)
{
    d(QStringLiteral("🎥 VIDEO: ") + message);
}

void AppLogger::mediaKitDebug(const QString &message)
{
    d(QStringLiteral("📺 MEDIA_KIT: ") + message);
}

void AppLogger::androidDebug(const QString &message)
{
    d(QStringLiteral("🤖 ANDROID: ") + message);
}
