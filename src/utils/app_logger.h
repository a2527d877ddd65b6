#pragma once

#include <QString>

// The shared logger of the player code, with the prefixes that tell its topics apart.
class AppLogger
{
public:
    AppLogger() = delete;

    static void d(const QString &message);
    static void e(const QString &message, const QString &error = {});
    static void videoDebug(const QString &message);
    static void mediaKitDebug(const QString &message);
    static void androidDebug(const QString &message);
};
