#include "media_suggestions_service.h"

#include "services/tmdb_service.h"
#include "utils/logging.h"

#include <QJsonArray>
#include <QSet>

#include <algorithm>

ZERLITH_LOGGER(lcSuggestions, "media_suggestions")

namespace {

const QString animationGenre = QStringLiteral("16");
constexpr int discoverPages = 3;
constexpr int genresUsed = 2;

bool isNoId(const std::optional<QString> &id)
{
    return !id || id->isEmpty() || *id == QLatin1String("0");
}

QString dateOf(const QJsonObject &item)
{
    const QJsonValue release = item.value(QStringLiteral("release_date"));
    if (!release.isUndefined() && !release.isNull())
        return release.toString();
    return item.value(QStringLiteral("first_air_date")).toString();
}

// Appends the accepted items of `batch`; `extra` is a further test of the source.
template<typename Extra>
void gather(QList<QJsonObject> &into, const QList<QJsonObject> &batch, const QList<Media> &library, const QString &kind,
    Extra extra)
{
    for (const auto &item : batch) {
        if (MediaSuggestionsService::isValidSuggestion(item, library, kind) && extra(item))
            into.append(item);
    }
}

} // namespace

QString MediaSuggestionsService::normalizeMediaType(const std::optional<QString> &type)
{
    if (!type)
        return QStringLiteral("movie");
    const QString lower = type->toLower();
    if (lower == QLatin1String("anime"))
        return QStringLiteral("anime");
    if (lower == QLatin1String("series") || lower == QLatin1String("serie") || lower == QLatin1String("tv"))
        return QStringLiteral("series");
    return QStringLiteral("movie");
}

QString MediaSuggestionsService::idOf(const QJsonObject &item)
{
    const QJsonValue id = item.value(QStringLiteral("id"));
    if (id.isDouble()) {
        const double n = id.toDouble();
        if (n == double(qint64(n)))
            return QString::number(qint64(n));
        return QString::number(n);
    }
    return id.toString();
}

bool MediaSuggestionsService::isAnimationGenre(const QJsonObject &item)
{
    const QJsonValue genres = item.value(QStringLiteral("genre_ids"));
    if (!genres.isArray())
        return false;
    const QJsonArray list = genres.toArray();
    return std::any_of(
        list.begin(), list.end(), [](const QJsonValue &g) { return g.isDouble() && g.toDouble() == 16; });
}

std::optional<int> MediaSuggestionsService::extractYear(const QJsonObject &item)
{
    const QString date = dateOf(item);
    if (date.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int year = date.section(QLatin1Char('-'), 0, 0).toInt(&ok);
    return ok ? std::optional<int>(year) : std::nullopt;
}

int MediaSuggestionsService::extractYearFromSuggestion(const QJsonObject &item)
{
    return extractYear(item).value_or(0);
}

bool MediaSuggestionsService::isValidSuggestion(
    const QJsonObject &item, const QList<Media> &library, const QString &kind)
{
    const QJsonValue poster = item.value(QStringLiteral("poster_path"));
    if (poster.isUndefined() || poster.isNull())
        return false;
    if (item.value(QStringLiteral("vote_average")).toDouble(0) < minimumVote)
        return false;
    if (kind == QLatin1String("anime") && !isAnimationGenre(item))
        return false;
    if (kind == QLatin1String("movie") && isAnimationGenre(item))
        return false;

    const QString id = idOf(item);
    QString title = item.value(QStringLiteral("title")).toString();
    if (!item.contains(QStringLiteral("title")) || item.value(QStringLiteral("title")).isNull())
        title = item.value(QStringLiteral("name")).toString();
    const auto year = extractYear(item);
    for (const auto &owned : library) {
        if (owned.tmdbId() && *owned.tmdbId() == id)
            return false;
        if (owned.title().compare(title, Qt::CaseInsensitive) == 0 && owned.year() == year)
            return false;
    }
    return true;
}

QCoro::Task<QList<QJsonObject>> MediaSuggestionsService::getExternalSuggestions(
    Media media, QList<Media> library)
{
    TMDbService &tmdb = TMDbService::instance();
    try {
        std::optional<QString> id = media.tmdbId();
        if (isNoId(id) && !media.imdbId().value_or(QString()).isEmpty()) {
            id = co_await tmdb.getTmdbIdFromImdbId(*media.imdbId());
            qCInfo(lcSuggestions).noquote() << "TMDb id of" << media.title()
                                            << "found through its IMDb id:" << id.value_or(QStringLiteral("none"));
        }
        if (isNoId(id)) {
            qCWarning(lcSuggestions).noquote() << "no TMDb id for" << media.title() << "; no suggestions";
            co_return QList<QJsonObject>();
        }
        const QString tmdbId = *id;
        const QString kind = normalizeMediaType(media.type());
        const bool isMovie = kind == QLatin1String("movie");
        const auto anyItem = [](const QJsonObject &) { return true; };
        const auto notItself = [&tmdbId](const QJsonObject &item) { return idOf(item) != tmdbId; };

        QList<QJsonObject> gathered;
        const auto similar = co_await tmdb.getSimilarMedia(tmdbId, isMovie);
        gather(gathered, similar, library, kind, anyItem);
        if (gathered.size() < targetSize) {
            const auto recommended = co_await tmdb.getRecommendations(tmdbId, isMovie);
            gather(gathered, recommended, library, kind, anyItem);
        }
        if (gathered.size() < targetSize && kind == QLatin1String("anime")) {
            for (int page = 1; page <= discoverPages; ++page) {
                const auto found = co_await tmdb.getHighQualityMoviesPage(animationGenre, page);
                gather(gathered, found.results, library, kind, notItself);
                if (gathered.size() >= targetSize || page >= found.totalPages)
                    break;
            }
        } else if (gathered.size() < targetSize && isMovie) {
            const QStringList genres = co_await tmdb.getMovieGenres(tmdbId);
            const auto notItselfNorAnimation
                = [&notItself](const QJsonObject &item) { return notItself(item) && !isAnimationGenre(item); };
            for (int g = 0; g < std::min<qsizetype>(genresUsed, genres.size()); ++g) {
                if (gathered.size() >= targetSize)
                    break;
                for (int page = 1; page <= discoverPages; ++page) {
                    const auto found = co_await tmdb.getHighQualityMoviesPage(genres.at(g), page);
                    gather(gathered, found.results, library, kind, notItselfNorAnimation);
                    if (gathered.size() >= targetSize || page >= found.totalPages)
                        break;
                }
            }
        }

        QList<QJsonObject> unique;
        QSet<QString> seen;
        for (const auto &item : gathered) {
            const QString key = idOf(item);
            if (seen.contains(key))
                continue;
            seen.insert(key);
            unique.append(item);
        }
        std::stable_sort(unique.begin(), unique.end(), [](const QJsonObject &a, const QJsonObject &b) {
            return extractYearFromSuggestion(a) > extractYearFromSuggestion(b);
        });
        if (unique.size() > targetSize)
            unique.resize(targetSize);
        qCDebug(lcSuggestions).noquote() << unique.size() << "suggestions for" << media.title();
        co_return unique;
    } catch (const std::exception &e) {
        qCCritical(lcSuggestions).noquote() << "suggestions failed:" << e.what();
    } catch (...) {
        qCCritical(lcSuggestions) << "suggestions failed";
    }
    co_return QList<QJsonObject>();
}
