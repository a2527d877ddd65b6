#pragma once

#include "stand_in_server.h"

#include "app/app_config.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>

// A stand-in for TMDb (API v3 under /3, images under /t/p/<size>/<path>) that answers as the real
// service does, from a small catalogue of fixture titles: two films, a series with two seasons
// and an anime, with their seasons and episodes, and TMDb's genre lists. It checks `api_key` and the parameters TMDb
// requires, refuses every method but GET, records every request, and can be told to fail.
class TmdbStandIn : public StandInServer
{
    Q_OBJECT

public:
    enum class Failure { None, ServerError, MalformedBody, WrongKind, Slow, Unauthorized };

    static inline const QString metadataKey = QStringLiteral("5c1e8a0f3b7d49e2a6c0d8f1b3e5a7c9");
    static inline const QString artworkKey = QStringLiteral("9a7c5e3b1f8d6a4c2e0b9d7f5a3c1e8b");

    explicit TmdbStandIn(QObject *parent = nullptr);

    QUrl apiBase() const; // what the program takes as its TMDb API base
    // Points `config` at this stand-in: its API and image bases and its two keys.
    void pointAt(AppConfig &config) const;
    // Points the program's current configuration at this stand-in.
    void serveTheProgram() const;
    QUrl imageBase() const; // what the program takes as its image host

    // Every request whose path begins with `pathPrefix` (below /3) fails that way from now on.
    void fail(const QString &pathPrefix, Failure failure);
    void clearFailures() { m_failures.clear(); }

    // Replaces or adds the answer of one path below /3 (for tests that need a special answer).
    void setAnswer(const QString &path, const QJsonObject &answer) { m_answers.insert(path, answer); }

    // The answer of /search/multi for exactly this query (decoded), after `delayMs`; other queries
    // get the catalogue's answer.
    void setSearchAnswer(const QString &query, const QJsonArray &results, int delayMs = 0);
    // A catalogue title as a search or find answer lists it ("media_type", "genre_ids").
    QJsonObject listEntry(int id) const;

    // The fixture titles.
    static constexpr int movieId = 27205;
    static constexpr int secondMovieId = 157336;
    static constexpr int seriesId = 1399;
    static constexpr int animeId = 37854;
    static inline const QString movieImdbId = QStringLiteral("tt1375666");
    static inline const QString seriesImdbId = QStringLiteral("tt0944947");

protected:
    StandInResponse handle(const RecordedRequest &request) override;

private:
    StandInResponse answer(const QString &path, const RecordedRequest &request) const;

    QMap<QString, QJsonObject> m_answers;
    QMap<QString, QPair<QJsonObject, int>> m_searches;
    QList<QPair<QString, Failure>> m_failures;
};
