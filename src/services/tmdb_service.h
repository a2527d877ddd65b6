#pragma once

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

// Our client of the TMDb API (version 3) for texts and numbers. Each operation sends one GET and
// gives the decoded answer, or nothing / an empty list when anything goes wrong; it never raises.
class TMDbService
{
public:
    // The one instance of the process, made on first use with the configured base and key.
    static TMDbService &instance();

    TMDbService(QUrl apiBase, QString apiKey);

    // The films and series TMDb finds for `query`; an empty list also when the search failed.
    QCoro::Task<QList<QJsonObject>> searchMulti(QString query);
    // The same search, telling "TMDb found nothing" from "TMDb could not be asked".
    struct SearchAnswer {
        enum class Failure { None, NoAnswer, ServerError, Refused, Unreadable };
        QList<QJsonObject> results;
        // None: TMDb answered with a list (maybe empty). NoAnswer: no connection, or no (whole)
        // answer in time. ServerError: a 5xx. Refused: any other status. Unreadable: a 200 whose
        // body is no results list.
        Failure failure = Failure::None;
        int status = 0;

        bool failed() const { return failure != Failure::None; }
    };
    QCoro::Task<SearchAnswer> searchMultiAnswer(QString query);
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

    // TMDb's genre names by number, of films and of series, in one language.
    struct GenreNames {
        QHash<int, QString> movie;
        QHash<int, QString> tv;

        bool isEmpty() const { return movie.isEmpty() && tv.isEmpty(); }
        // Whether the text is TMDb's genre numbers joined with ",".
        static bool holdsNumbers(const QString &genreText);
        // A genre text of numbers ("18, 80") with each number that has a name replaced by it
        // ("Drame, Crime"), a series' list asked first for a series and the films' list first
        // otherwise; any other text (names, a mix, the empty text) unchanged.
        QString named(const QString &genreText, bool series) const;
    };
    // The names of /genre/movie/list and /genre/tv/list in `language` ("fr-FR", "en-US"). Once both
    // lists came for a language, that language is never asked again; what a failed list lacks is
    // left out.
    QCoro::Task<GenreNames> getGenreNames(QString language);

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

    // One list's names; none when it could not be had.
    QCoro::Task<std::optional<QHash<int, QString>>> getGenreList(QString kind, QString language);

    QUrl m_apiBase;
    QString m_apiKey;
    QNetworkAccessManager m_network;
    // By language; shared with the readings in flight, which write to it after their waits.
    std::shared_ptr<QHash<QString, GenreNames>> m_genreNames = std::make_shared<QHash<QString, GenreNames>>();
};
