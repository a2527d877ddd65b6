#pragma once

#include "models/tmdb/tmdb_images.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QUrl>

#include <optional>

// The TMDb artwork client, with its own API key: a title's image lists, and IMDb ids mapped to
// TMDb ids. It never raises; failures give nothing.
class TMDbImageService
{
public:
    static TMDbImageService &instance();

    TMDbImageService(QUrl apiBase, QString apiKey);

    // `id` is a TMDb id, or an IMDb id ("tt...") that is mapped first.
    QCoro::Task<std::optional<TMDbImages>> getMovieImages(QString id);
    QCoro::Task<std::optional<TMDbImages>> getTVImages(QString id);

    // The configured image base, "/t/p/original" and the path (which begins with "/", as TMDb
    // gives it).
    static QString buildImageUrl(const QString &filePath);

private:
    QCoro::Task<std::optional<TMDbImages>> getImages(QString id, bool tv);
    QCoro::Task<std::optional<QString>> getTmdbIdFromImdbId(QString imdbId, bool preferTv);

    QUrl m_apiBase;
    QString m_apiKey;
    QNetworkAccessManager m_network;
};
