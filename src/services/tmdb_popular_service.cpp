#include "tmdb_popular_service.h"

#include "utils/logging.h"

#include <QRandomGenerator>

#include <algorithm>

ZERLITH_LOGGER(lcPopular, "tmdb_popular")

QCoro::Task<QList<PopularMovie>> TMDbPopularService::getPopularMovies()
{
    qCInfo(lcPopular) << "Using the built-in popular titles";
    co_return getFallbackMovies();
}

QList<PopularMovie> TMDbPopularService::getFallbackMovies()
{
    QList<PopularMovie> movies = {
        {119051, QStringLiteral("Wednesday"), QStringLiteral("/iHSwvRVsRyxpX7FE7GbviaDvgGZ.jpg")},
        {157336, QStringLiteral("Interstellar"), QStringLiteral("/l33oR0mnvf20avWyIMxW02EtQxn.jpg")},
        {1022789, QStringLiteral("Inside Out 2"), QStringLiteral("/coATv42PoiLqAFKStJiMZs2r6Zb.jpg")},
        {1396, QStringLiteral("Breaking Bad"), QStringLiteral("/9faGSFi5jam6pDWGNd0p8JcJgXQ.jpg")},
        {671, QStringLiteral("Harry Potter and the Philosopher's Stone"),
            QStringLiteral("/5jkE2SzR5uR2egEb1rRhF22JyWN.jpg")},
        {496243, QStringLiteral("Parasite"), QStringLiteral("/hiKmpZMGZsrkA3cdce8a7Dpos1j.jpg")},
        {863, QStringLiteral("Toy Story 2"), QStringLiteral("/91qfG6VaxRsCh1SbIi1w2vxknsL.jpg")},
        {603, QStringLiteral("The Matrix"), QStringLiteral("/m8jVrOxO0ZpGXRgauzfqSGoJGc0.jpg")},
        {1924, QStringLiteral("Superman"), QStringLiteral("/eGX66zonvc4bXg3rM08RUxdYSDx.jpg")},
        {949, QStringLiteral("Heat"), QStringLiteral("/xKsnZDERG1dk95wuZ5q9iks3OL3.jpg")},
        {155, QStringLiteral("The Dark Knight"), QStringLiteral("/enNubozHn9pXi0ycTVYUWfpHZm.jpg")},
        {120, QStringLiteral("The Lord of the Rings: The Fellowship of the Ring"),
            QStringLiteral("/9xOmYwIKLX8pTlDaLKdrvkao8Ju.jpg")},
        {680, QStringLiteral("Pulp Fiction"), QStringLiteral("/52StM7zDmcjeKxWkW55X5LtoLQi.jpg")},
        {372058, QStringLiteral("Your Name."), QStringLiteral("/dIWwZW7dJJtqC6CgWzYkNVKIUm8.jpg")},
        {13, QStringLiteral("Forrest Gump"), QStringLiteral("/qdIMHd4sEfJSckfVJfKQvisL02a.jpg")},
        {324857, QStringLiteral("Spider-Man: Into the Spider-Verse"),
            QStringLiteral("/8mnXR9rey5uQ08rZAvzojKWbDQS.jpg")},
        {27205, QStringLiteral("Inception"), QStringLiteral("/8ZTVqvKDQ8emSGUEMjsS4yHAwrp.jpg")},
    };
    std::shuffle(movies.begin(), movies.end(), *QRandomGenerator::global());
    return movies;
}
