#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// Our client of the TMDb API (version 3) for texts and numbers. Each operation sends one GET and
// gives the decoded answer, or nothing / an empty list when anything goes wrong; it never raises.
class TMDbService
{
public:
    // The one instance of the process, made on first use with the configured base and key.
    static TMDbService &instance();

    TMDbService(QUrl apiBase, QString apiKey);

    QCoro::Task<QList<QJsonObject>> searchMulti(QString query);
    QCoro::Task<std::optional<QJsonObject>> getExternalIds(QString tmdbId, bool isMovie);
    QCoro::Task<std::optional<QJsonObject>> getMovieDetails(QString movieId);
    QCoro::Task<std::optional<QJsonObject>> getTvDetails(QString seriesId);
    QCoro::Task<std::optional<QJsonObject>> getSeasonDetails(QString seriesId, int seasonNumber);
    QCoro::Task<std::optional<QJsonObject>> getEpisodeDetails(QString seriesId, int seasonNumber, int episodeNumber);
    QCoro::Task<std::optional<QString>> getTmdbIdFromImdbId(QString imdbId);
    QCoro::Task<QStringList> getMovieGenres(QString movieId);
    QCoro::Task<QList<QJsonObject>> getSimilarMedia(QString tmdbId, bool isMovie);
    QCoro::Task<QList<QJsonObject>> getRecommendations(QString tmdbId, bool isMovie);
    QCoro::Task<QList<QJsonObject>> getHighQualityMoviesByGenre(QString genreId, int page);
    // The same page with the answer's `total_pages` (0 when the answer has none or failed), so
    // that a caller asks for no page past the last.
    struct ResultsPage {
        QList<QJsonObject> results;
        int totalPages = 0;
    };
    QCoro::Task<ResultsPage> getHighQualityMoviesPage(QString genreId, int page);

    using Query = QList<QPair<QString, QString>>;

    // One GET of `path` (below the API base) with `apiKey` first in the query, then `query` in
    // order; the answer object on status 200, else nothing. Shared with the artwork client.
    static QCoro::Task<std::optional<QJsonObject>> getJson(
        QNetworkAccessManager *network, QUrl apiBase, QString apiKey, QString path, Query query);
    // The same, with the answer's status (0 when none came): whether nothing means "TMDb has no
    // such title" or "TMDb could not be asked".
    struct JsonAnswer {
        int status = 0;
        std::optional<QJsonObject> object; // on status 200 only
    };
    static QCoro::Task<JsonAnswer> getJsonAnswer(
        QNetworkAccessManager *network, QUrl apiBase, QString apiKey, QString path, Query query);
    // The answer body as a JSON object, read in the character set its content type names (UTF-8
    // unless named otherwise); none when it is not a JSON object.
    static std::optional<QJsonObject> decodeAnswer(const QByteArray &body, const QString &contentType);
    // An id as one path segment.
    static QString segment(const QString &id);
    // A TMDb id is decimal digits; an IMDb id (for find) is "tt" and digits. A request whose path
    // holds anything else in an id's place is not sent and gives nothing.
    static bool isTmdbId(const QString &id);
    static bool isImdbId(const QString &id);
    static bool idsAreValid(const QString &path);

private:
    QCoro::Task<std::optional<QJsonObject>> get(QString path, Query query = {});
    // The "results" of a list answer and its "total_pages" (0 when it gives none).
    QCoro::Task<ResultsPage> getResults(QString path, Query query, QString what);

    QUrl m_apiBase;
    QString m_apiKey;
    QNetworkAccessManager m_network;
};
