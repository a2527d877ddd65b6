#include "platform_video_config.h"

#include "utils/app_logger.h"

VideoControllerConfiguration PlatformVideoConfig::createVideoControllerConfiguration()
{
    AppLogger::videoDebug(QStringLiteral("Using the default video output configuration"));
    AppLogger::videoDebug(QStringLiteral("Hardware acceleration: enabled (auto-safe)"));
    return VideoControllerConfiguration{};
}
