#pragma once

#include <QString>

#include <optional>

class TMDBUtils
{
public:
    // A TMDb image at `size` ("w500", "original") below the configured image base, for a path as
    // TMDb gives it ("/abc.jpg"; a missing leading "/" is added).
    static QString imageUrl(const QString &size, const QString &path);
    // The same, or the empty text for an empty path (a TMDb item without that picture).
    static QString imageUrlOrEmpty(const QString &size, const QString &path);

    // No path or an empty one gives none; a full http(s) URL is kept as it is; any other path goes
    // under the configured TMDb image base at width 1280.
    static std::optional<QString> buildBackdropUrl(const std::optional<QString> &path);
};
