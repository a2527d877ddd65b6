#include "search_display.h"

#include "providers/genre_names_provider.h"
#include "widgets/media/media_display.h"

#include <QJsonArray>

namespace SearchDisplay {

Tag typeTag(const SearchResult &result)
{
    const QString type = result.mediaType().toLower();
    if (type == QLatin1String("movie"))
        return {QStringLiteral("Film"), QStringLiteral("movie")};
    if (type == QLatin1String("tv")) {
        const QJsonArray genres
            = result.tmdbData().value_or(QJsonObject()).value(QStringLiteral("genre_ids")).toArray();
        for (const auto &genre : genres)
            if (genre.toInt(-1) == 16)
                return {QStringLiteral("Animé"), QStringLiteral("anime")};
        return {QStringLiteral("Série"), QStringLiteral("serie")};
    }
    return {QStringLiteral("Média"), QStringLiteral("other")};
}

Tag sourceTag(const SearchResult &result)
{
    return result.isInLibrary() ? Tag{QStringLiteral("BIBLIO"), QStringLiteral("library")}
                                : Tag{QStringLiteral("TMDB"), QStringLiteral("tmdb")};
}

QString poster(const SearchResult &result)
{
    if (result.isInLibrary() && result.libraryMedia())
        return MediaDisplay::webImage(result.libraryMedia()->posterImage());
    const QString url = result.fullPosterUrl();
    return MediaDisplay::isWebImage(url) ? url : QString();
}

QVariantMap resultData(const SearchResult &result, GenreNamesHolder *genreNames)
{
    const QString genres = result.genres().value_or(QString());
    const Tag type = typeTag(result);
    const Tag source = sourceTag(result);
    const bool opensLibrary = result.isInLibrary() && result.libraryMedia().has_value();
    return {
        {QStringLiteral("id"), result.id()},
        {QStringLiteral("title"), result.title()},
        {QStringLiteral("year"), MediaDisplay::yearText(result.year())},
        {QStringLiteral("genres"), genreNames ? genreNames->shown(genres, result.mediaType()) : genres},
        {QStringLiteral("mediaType"), result.mediaType()},
        {QStringLiteral("poster"), poster(result)},
        {QStringLiteral("typeLabel"), type.text},
        {QStringLiteral("typeKind"), type.kind},
        {QStringLiteral("sourceLabel"), source.text},
        {QStringLiteral("sourceKind"), source.kind},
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
