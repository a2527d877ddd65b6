#include "episode_status.h"

#include <array>

namespace {

struct StatusName {
    EpisodeStatus status;
    const char *wireText;
    const char *name;
};

constexpr std::array<StatusName, 4> statusNames{{
    {EpisodeStatus::processing, "processing", "processing"},
    {EpisodeStatus::ready, "ready", "ready"},
    {EpisodeStatus::error, "error", "error"},
    {EpisodeStatus::notAvailable, "not_available", "notAvailable"},
}};

const StatusName &entry(EpisodeStatus status)
{
    for (const auto &e : statusNames) {
        if (e.status == status)
            return e;
    }
    return statusNames.back();
}

} // namespace

EpisodeStatus episodeStatusFromString(const QString &text)
{
    for (const auto &e : statusNames) {
        if (text == QLatin1String(e.wireText))
            return e.status;
    }
    return EpisodeStatus::notAvailable;
}

QString episodeStatusWireText(EpisodeStatus status)
{
    return QString::fromLatin1(entry(status).wireText);
}

QString episodeStatusDebugText(EpisodeStatus status)
{
    return QStringLiteral("EpisodeStatus.") + QString::fromLatin1(entry(status).name);
}

QDebug operator<<(QDebug debug, EpisodeStatus status)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << episodeStatusDebugText(status);
    return debug;
}
