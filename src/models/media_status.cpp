#include "media_status.h"

#include "media.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<MediaStatus, const char *>, 4> wireTexts{{
    {MediaStatus::processing, "processing"},
    {MediaStatus::ready, "ready"},
    {MediaStatus::error, "error"},
    {MediaStatus::unknown, "unknown"},
}};

} // namespace

MediaStatus mediaStatusFromText(const QString &text)
{
    for (const auto &[status, wire] : wireTexts) {
        if (status != MediaStatus::unknown && text == QLatin1String(wire))
            return status;
    }
    return MediaStatus::unknown;
}

QString mediaStatusText(MediaStatus status)
{
    for (const auto &[value, wire] : wireTexts) {
        if (value == status)
            return QString::fromLatin1(wire);
    }
    return QStringLiteral("unknown");
}

MediaStatus mediaStatus(const Media &media)
{
    return mediaStatusFromText(media.status());
}
