#pragma once

#include "models/media.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// Up to twenty well-rated TMDb titles related to a library record that the user does not have
// yet: TMDb's similar titles, then its recommendations, then (for a movie or an anime) the
// best-rated films of the same genre; without duplicates, newest first.
class MediaSuggestionsService
{
public:
    static constexpr int targetSize = 20;
    static constexpr double minimumVote = 8.0;

    // TMDb result items as TMDb gave them. Never raises: empty without a TMDb id and on any
    // failure. Titles already in `library` are left out.
    static QCoro::Task<QList<QJsonObject>> getExternalSuggestions(Media media, QList<Media> library);

    // "movie", "anime" or "series".
    static QString normalizeMediaType(const std::optional<QString> &type);
    static bool isValidSuggestion(const QJsonObject &item, const QList<Media> &library, const QString &kind);
    static bool isAnimationGenre(const QJsonObject &item);
    // The year of "release_date", else "first_air_date"; none without a readable one.
    static std::optional<int> extractYear(const QJsonObject &item);
    // The same, 0 without one (the sort key).
    static int extractYearFromSuggestion(const QJsonObject &item);
    // An item's "id" as text.
    static QString idOf(const QJsonObject &item);
};
