#pragma once

#include <QJsonObject>
#include <QString>

// Readings of one TMDb multi-search item as the add-media screen shows it.
class MediaItemUtils
{
public:
    static bool isMovie(const QJsonObject &item);
    // "title" for a film, "name" for anything else; the empty text when absent.
    static QString title(const QJsonObject &item);
    // The year of "release_date" (film) or "first_air_date" (series); 0 when absent, empty or not
    // a date.
    static int year(const QJsonObject &item);
    // A series whose "genre_ids" hold 16 (Animation).
    static bool isAnime(const QJsonObject &item);
    // The item's "id" as decimal text; the empty text without one.
    static QString idText(const QJsonObject &item);
};
