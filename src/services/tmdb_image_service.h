#pragma once

#include "models/tmdb/tmdb_images.h"

#include <QCoroTask>
#include <QUrl>

#include <memory>
#include <optional>

// The TMDb artwork client, with its own API key: a title's image lists, and IMDb ids mapped to
// TMDb ids. It never raises; failures give nothing. Its requests are paced (see Timings): every
// caller of the process shares one budget, so that many titles looked up at once stay well
// inside the rate TMDb allows.
class TMDbImageService
{
public:
    static TMDbImageService &instance();

    TMDbImageService(QUrl apiBase, QString apiKey);

    // `id` is a TMDb id, or an IMDb id ("tt...") that is mapped first.
    QCoro::Task<std::optional<TMDbImages>> getMovieImages(QString id);
    QCoro::Task<std::optional<TMDbImages>> getTVImages(QString id);

    // A look-up's outcome: the images, and whether TMDb answered it (a title TMDb does not know
    // is an answer; an error, a refusal or no answer at all is not, and is worth asking again).
    struct Lookup {
        std::optional<TMDbImages> images;
        bool answered = false;
    };
    QCoro::Task<Lookup> lookUpImages(QString id, bool tv);

    // The configured image base, "/t/p/original" and the path (which begins with "/", as TMDb
    // gives it).
    static QString buildImageUrl(const QString &filePath);
    // Whether `url` is one that buildImageUrl gives.
    static bool isImageUrl(const QString &url);

private:
    // The client's key, network and pacing, held by every look-up until it ends: a look-up
    // outlives the service that started it.
    struct Shared;
    struct Mapping {
        std::optional<QString> tmdbId;
        bool answered = false;
    };
    static QCoro::Task<Lookup> lookUp(std::shared_ptr<Shared> shared, QString id, bool tv);
    static QCoro::Task<Mapping> getTmdbIdFromImdbId(std::shared_ptr<Shared> shared, QString imdbId, bool preferTv);
    // Waits, when needed, until one more request may start.
    static QCoro::Task<void> paced(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> m_shared;
};
