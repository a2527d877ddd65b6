#pragma once

#include "models/search_result.h"

#include <QColor>
#include <QVariantMap>

// What a search result card shows of a row.
namespace SearchDisplay {

struct Tag {
    QString text;
    QColor colour;
};

// "Film", "Animé" (a TMDb series of genre 16), "Série", or "Média" for a library series row.
Tag typeTag(const SearchResult &result);
// "BIBLIO" for a library row, "TMDB" otherwise.
Tag sourceTag(const SearchResult &result);
// Only a web address is loaded: a library row's stored-file name shows the placeholder.
QString poster(const SearchResult &result);

QVariantMap resultData(const SearchResult &result);

// "2 résultats pour \"dune\"".
QString countLine(qsizetype count, const QString &submittedQuery);

} // namespace SearchDisplay
