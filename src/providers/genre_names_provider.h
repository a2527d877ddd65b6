#pragma once

#include "services/tmdb_service.h"
#include "state/provider_container.h"

// TMDb's genre names in the interface language, for the genre texts that hold TMDb's numbers
// (what the program stores of a search result). Read on first need; made afresh when the
// language changes.
class GenreNamesHolder : public ProviderHolder
{
    Q_OBJECT

public:
    // `tmdbLanguage` as TMDb takes it: "fr-FR", "en-US".
    explicit GenreNamesHolder(QString tmdbLanguage);

    // The genre text of a title of this type ("movie", or a series' "tv", "serie", "anime") as it
    // is shown: its numbers as names once they came (TMDbService::GenreNames); the numbers until
    // then and when they cannot be had. The first text of numbers starts the reading, and
    // changed() tells when the names came.
    QString shown(const QString &genreText, const QString &mediaType);

    // "fr-FR" for French, "en-US" for any other interface language.
    static QString tmdbLanguage(const QString &interfaceLanguage);

private:
    QCoro::Task<void> readNames();

    QString m_language;
    TMDbService::GenreNames m_names;
    bool m_asked = false;
};

extern const Provider<GenreNamesHolder> genreNamesProvider;
