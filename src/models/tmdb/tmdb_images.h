#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

// One entry of a TMDb image list.
struct TMDbImage {
    QString filePath;
    std::optional<QString> iso6391; // the language of the image's text; none for an image without text
    std::optional<double> voteAverage;

    // Throws TMDbImagesError when a field has the wrong kind.
    static TMDbImage fromJson(const QJsonObject &json);
};

class TMDbImagesError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A title's image lists as TMDb orders them, with the choice of the best of each.
struct TMDbImages {
    QList<TMDbImage> backdrops;
    QList<TMDbImage> posters;
    QList<TMDbImage> logos;

    // Throws TMDbImagesError for an answer of the wrong shape.
    static TMDbImages fromJson(const QJsonObject &json);

    // Full image URLs under `imageBase`, or none.
    std::optional<QString> bestPosterUrl() const;
    std::optional<QString> bestLogoUrl() const;
    std::optional<QString> bestBackgroundUrl() const;
};
