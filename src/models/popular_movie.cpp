#include "popular_movie.h"

#include "services/tmdb_image_service.h"

QString PopularMovie::posterUrl() const
{
    return TMDbImageService::buildImageUrl(posterPath);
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
