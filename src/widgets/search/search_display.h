#pragma once

#include "models/search_result.h"

class GenreNamesHolder;

#include <QString>
#include <QVariantMap>

// What a search result card shows of a row.
namespace SearchDisplay {

// A tag's label and its kind, by which the card takes its colour from the Theme.
struct Tag {
    QString text;
    QString kind;
};

// "Film" (kind "movie"), "Animé" ("anime", a TMDb series of genre 16), "Série" ("serie"), or
// "Média" ("other") for a library series row.
Tag typeTag(const SearchResult &result);
// "BIBLIO" (kind "library") for a library row, "TMDB" ("tmdb") otherwise.
Tag sourceTag(const SearchResult &result);
// Only a web address is loaded: a library row's stored-file name shows the placeholder.
QString poster(const SearchResult &result);

// Its "genres" are named by `genreNames` when given (TMDb's numbers as genre names).
QVariantMap resultData(const SearchResult &result, GenreNamesHolder *genreNames = nullptr);

// "2 résultats pour \"dune\"".
QString countLine(qsizetype count, const QString &submittedQuery);

} // namespace SearchDisplay
