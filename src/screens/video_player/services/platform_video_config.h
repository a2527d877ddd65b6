#pragma once

// How the player's video output is set up on this platform.
struct VideoControllerConfiguration {
    bool enableHardwareAcceleration = true;
};

class PlatformVideoConfig
{
public:
    PlatformVideoConfig() = delete;

    // The player's defaults, with hardware decoding on.
    static VideoControllerConfiguration createVideoControllerConfiguration();
};
