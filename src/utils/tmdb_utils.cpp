#include "tmdb_utils.h"

#include "app/app_config.h"
#include "utils/web_address.h"

std::optional<QString> TMDBUtils::buildBackdropUrl(const std::optional<QString> &path)
{
    if (!path || path->isEmpty())
        return std::nullopt;
    if (WebAddress::isHttp(*path))
        return path;

    return imageUrl(QStringLiteral("w1280"), *path);
}

QString TMDBUtils::imageUrlOrEmpty(const QString &size, const QString &path)
{
    return path.isEmpty() ? QString() : imageUrl(size, path);
}

QString TMDBUtils::imageUrl(const QString &size, const QString &path)
{
    QString base = AppConfig::current().tmdbImageBase.toString();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QString file = path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
    return base + QStringLiteral("/t/p/") + size + file;
}
