#include "popular_movie.h"

#include "utils/tmdb_utils.h"

QString PopularMovie::posterUrl() const
{
    return TMDBUtils::imageUrl(QStringLiteral("original"), posterPath);
}

QVariantMap PopularMovie::toVariantMap() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), title},
        {QStringLiteral("posterPath"), posterPath},
        {QStringLiteral("posterUrl"), posterUrl()},
    };
}
