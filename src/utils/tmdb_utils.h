#pragma once

#include <QString>

#include <optional>

class TMDBUtils
{
public:
    // No path or an empty one gives none; a full http(s) URL is kept as it is; any other path goes
    // under the configured TMDb image base at width 1280.
    static std::optional<QString> buildBackdropUrl(const std::optional<QString> &path);
};
