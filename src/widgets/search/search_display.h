#pragma once

#include "models/search_result.h"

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

QVariantMap resultData(const SearchResult &result);

// "2 résultats pour \"dune\"".
QString countLine(qsizetype count, const QString &submittedQuery);

} // namespace SearchDisplay
