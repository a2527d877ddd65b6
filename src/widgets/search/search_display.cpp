#include "search_display.h"

#include "widgets/media/media_display.h"

#include <QColor>
#include <QJsonArray>

namespace SearchDisplay {

Tag typeTag(const SearchResult &result)
{
    const QString type = result.mediaType().toLower();
    if (type == QLatin1String("movie"))
        return {QStringLiteral("Film"), QColor(0x21, 0x96, 0xF3)};
    if (type == QLatin1String("tv")) {
        const QJsonArray genres
            = result.tmdbData().value_or(QJsonObject()).value(QStringLiteral("genre_ids")).toArray();
        for (const auto &genre : genres)
            if (genre.toInt(-1) == 16)
                return {QStringLiteral("Animé"), QColor(0xE9, 0x1E, 0x63)};
        return {QStringLiteral("Série"), QColor(0x9C, 0x27, 0xB0)};
    }
    return {QStringLiteral("Média"), QColor(0x75, 0x75, 0x75)};
}

Tag sourceTag(const SearchResult &result)
{
    return result.isInLibrary() ? Tag{QStringLiteral("BIBLIO"), QColor(0x4C, 0xAF, 0x50)}
                                : Tag{QStringLiteral("TMDB"), QColor(0xFF, 0x98, 0x00)};
}

QString poster(const SearchResult &result)
{
    if (result.isInLibrary() && result.libraryMedia())
        return MediaDisplay::webImage(result.libraryMedia()->posterImage());
    const QString url = result.fullPosterUrl();
    return MediaDisplay::isWebImage(url) ? url : QString();
}

QVariantMap resultData(const SearchResult &result)
{
    const Tag type = typeTag(result);
    const Tag source = sourceTag(result);
    const bool opensLibrary = result.isInLibrary() && result.libraryMedia().has_value();
    return {
        {QStringLiteral("id"), result.id()},
        {QStringLiteral("title"), result.title()},
        {QStringLiteral("year"), MediaDisplay::yearText(result.year())},
        {QStringLiteral("genres"), result.genres().value_or(QString())},
        {QStringLiteral("mediaType"), result.mediaType()},
        {QStringLiteral("poster"), poster(result)},
        {QStringLiteral("typeLabel"), type.text},
        {QStringLiteral("typeColour"), type.colour},
        {QStringLiteral("sourceLabel"), source.text},
        {QStringLiteral("sourceColour"), source.colour},
        {QStringLiteral("opensLibrary"), opensLibrary},
        {QStringLiteral("libraryMedia"), opensLibrary ? QVariant::fromValue(*result.libraryMedia()) : QVariant()},
        {QStringLiteral("searchResult"), QVariant::fromValue(result)},
    };
}

QString countLine(qsizetype count, const QString &submittedQuery)
{
    return QString::number(count) + QStringLiteral(" résultat") + (count > 1 ? QStringLiteral("s") : QString())
        + QStringLiteral(" pour \"") + submittedQuery + QLatin1Char('"');
}

} // namespace SearchDisplay
