#pragma once

#include "models/popular_movie.h"

#include <QCoroTask>
#include <QList>

// The popular titles behind the login screen: a built-in list, no request made for it.
class TMDbPopularService
{
public:
    // The built-in titles in a fresh random order on every call. Never fails.
    QCoro::Task<QList<PopularMovie>> getPopularMovies();

private:
    static QList<PopularMovie> getFallbackMovies();
};
