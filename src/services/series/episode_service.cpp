#include "episode_service.h"

#include "series_common.h"

#include "models/media_status.h"
#include "models/season.h"
#include "services/pocketbase/pb_filter.h"
#include "services/pocketbase/pocketbase_client.h"
#include "services/pocketbase/pocketbase_service.h"
#include "services/tmdb_service.h"
#include "utils/episode_code.h"
#include "utils/logging.h"

#include <QHash>

#include <algorithm>

ZERLITH_LOGGER(lcEpisodes, "episodes")

namespace {

const QString listPrefix = QStringLiteral("Erreur lors de la récupération des épisodes: ");
const QString readPrefix = QStringLiteral("Erreur lors de la récupération de l'épisode: ");
const QString updatePrefix = QStringLiteral("Erreur lors de la mise à jour de l'épisode: ");

int statusRank(const QJsonObject &row)
{
    switch (mediaStatusFromText(row.value(QLatin1String("status")).toString())) {
    case MediaStatus::ready:
        return 4;
    case MediaStatus::processing:
        return 3;
    case MediaStatus::error:
        return 2;
    case MediaStatus::unknown:
        break;
    }
    return 1;
}

// "Series - S01E02 - Title" gives "Title"; "Series - Title" gives "Title"; a title without the
// separator stays whole; later parts stay joined.
QString episodeTitle(const QString &rowTitle)
{
    const QString separator = QStringLiteral(" - ");
    const QStringList parts = rowTitle.split(separator);
    if (parts.size() >= 3)
        return parts.mid(2).join(separator);
    if (parts.size() == 2)
        return parts.at(1);
    return rowTitle;
}

// 0 when the row has no rating, none when it holds something that is no number.
std::optional<double> rowRating(const QJsonObject &row)
{
    const QJsonValue value = row.value(QLatin1String("imdb_rating"));
    if (value.isUndefined() || value.isNull())
        return 0.0;
    if (value.isDouble())
        return value.toDouble();
    return std::nullopt;
}

struct SeriesPictures {
    Media series;
    std::optional<QString> tmdbId;
    std::optional<QString> seriesBackdrop; // asked once, when an episode has no still
    bool backdropAsked = false;
};

QCoro::Task<std::optional<QString>> seriesTmdbId(Media series)
{
    const QString stored = series.tmdbId().value_or(QString());
    if (!stored.isEmpty())
        co_return stored;
    const QString imdbId = series.imdbId().value_or(QString()).section(QLatin1Char('-'), 0, 0);
    if (imdbId.isEmpty())
        co_return std::nullopt;
    co_return co_await TMDbService::instance().getTmdbIdFromImdbId(imdbId);
}

// The series' own poster: a full URL as it is, a stored file's address otherwise.
std::optional<QString> seriesPoster(const Media &series)
{
    const QString poster = series.posterImage().value_or(QString());
    if (poster.isEmpty())
        return std::nullopt;
    if (poster.startsWith(QLatin1String("http")))
        return poster;
    return PocketBaseService::instance().mediaFileUrl(series.id(), poster).toString();
}

QCoro::Task<std::optional<QString>> episodePicture(SeriesPictures &pictures, int season, int episode)
{
    if (pictures.tmdbId) {
        auto &tmdb = TMDbService::instance();
        const auto details = co_await tmdb.getEpisodeDetails(*pictures.tmdbId, season, episode);
        const QString still = details ? details->value(QLatin1String("still_path")).toString() : QString();
        if (!still.isEmpty())
            co_return SeriesData::tmdbImageUrl(QStringLiteral("w500"), still);
        if (!pictures.backdropAsked) {
            pictures.backdropAsked = true;
            const auto show = co_await tmdb.getTvDetails(*pictures.tmdbId);
            const QString backdrop = show ? show->value(QLatin1String("backdrop_path")).toString() : QString();
            if (!backdrop.isEmpty())
                pictures.seriesBackdrop = SeriesData::tmdbImageUrl(QStringLiteral("w500"), backdrop);
        }
        if (pictures.seriesBackdrop)
            co_return pictures.seriesBackdrop;
    }
    co_return seriesPoster(pictures.series);
}

Episode derivedEpisode(const QJsonObject &row, const EpisodeCode &code, const QString &seasonId)
{
    const Media media = Media::fromJson(row);
    Episode::Fields f;
    f.id = media.id();
    f.title = episodeTitle(media.title());
    f.episodeNumber = code.episode;
    f.overview = media.overview();
    f.runtime = media.runtime();
    f.rating = rowRating(row);
    f.magnetLink = media.magnetLink();
    f.debridServiceId = media.debridServiceId();
    const QString torrentFile = media.torrentFile().value_or(QString());
    if (!torrentFile.isEmpty())
        f.torrentFile = PocketBaseService::instance().mediaFileUrl(media.id(), torrentFile).toString();
    f.status = episodeStatusFromString(row.value(QLatin1String("status")).toString(QStringLiteral("not_available")));
    f.watched = media.watched();
    f.watchProgress = 0.0;
    f.seasonId = seasonId;
    f.created = media.created();
    f.updated = media.updated();
    return Episode(std::move(f));
}

} // namespace

EpisodeService::EpisodeService(PocketBaseClient &pb)
    : m_pb(&pb)
{
}

QCoro::Task<QList<Episode>> EpisodeService::getEpisodesBySeason(QString seasonId)
{
    PocketBaseClient &pb = *m_pb;
    try {
        const QStringList parts = seasonId.split(QStringLiteral("_season_"));
        bool numeric = false;
        const int seasonNumber = parts.size() == 2 ? parts.at(1).toInt(&numeric) : 0;
        if (!numeric)
            co_return QList<Episode>{};

        SeriesPictures pictures;
        pictures.series = co_await SeriesData::readSeries(pb, parts.at(0));
        const QString imdbId = pictures.series.imdbId().value_or(QString());
        if (imdbId.isEmpty())
            co_return QList<Episode>{};

        const QString codePart = imdbId + QStringLiteral("-S")
            + QStringLiteral("%1").arg(seasonNumber, 2, 10, QLatin1Char('0')) + QLatin1Char('E');
        const auto rows = co_await SeriesData::listRows(pb, codePart, pictures.series.type().value_or(QString()));

        // One row per episode and torrent: of two rows of one key, the further processed one.
        QList<QJsonObject> kept;
        QList<EpisodeCode> codes;
        QHash<QString, qsizetype> byKey;
        for (const auto &row : rows) {
            const auto code
                = EpisodeCode::find(row.value(QLatin1String("imdb_id")).toString(), EpisodeCode::Start::Anywhere);
            if (!code || code->season != seasonNumber)
                continue;
            const QString hash = row.value(QLatin1String("torrent_info_hash")).toString();
            const QString key
                = code->text() + QLatin1Char('_') + (hash.isEmpty() ? row.value(QLatin1String("id")).toString() : hash);
            const auto found = byKey.constFind(key);
            if (found == byKey.constEnd()) {
                byKey.insert(key, kept.size());
                kept.append(row);
                codes.append(*code);
            } else if (statusRank(row) > statusRank(kept.at(*found))) {
                kept[*found] = row;
            }
        }

        pictures.tmdbId = co_await seriesTmdbId(pictures.series);
        QList<Episode> episodes;
        for (qsizetype i = 0; i < kept.size(); ++i) {
            Episode episode = derivedEpisode(kept.at(i), codes.at(i), seasonId);
            const auto picture = co_await episodePicture(pictures, seasonNumber, codes.at(i).episode);
            episodes.append(episode.copyWith([&](Episode::Fields &f) { f.thumbnailImage = picture; }));
        }
        std::stable_sort(episodes.begin(), episodes.end(),
            [](const Episode &a, const Episode &b) { return a.episodeNumber() < b.episodeNumber(); });
        qCDebug(lcEpisodes).noquote() << episodes.size() << "episodes in" << seasonId;
        co_return episodes;
    } catch (...) {
        qCWarning(lcEpisodes).noquote() << "episodes of" << seasonId << ":"
                                        << SeriesData::causeText(std::current_exception());
        throw SeriesServiceError(listPrefix, std::current_exception());
    }
}

QCoro::Task<std::optional<Episode>> EpisodeService::getEpisode(QString id)
{
    PocketBaseClient &pb = *m_pb;
    std::exception_ptr failure;
    try {
        const RecordModel record = co_await pb.collection(QStringLiteral("episodes")).getOne(id);
        co_return Episode::fromJson(record.data());
    } catch (...) {
        failure = std::current_exception();
    }
    const QString cause = SeriesData::causeText(failure);
    if (cause.contains(QLatin1String("404"))) {
        qCDebug(lcEpisodes).noquote() << "no episode record" << id;
        co_return std::nullopt;
    }
    qCWarning(lcEpisodes).noquote() << "episode" << id << ":" << cause;
    throw SeriesServiceError(readPrefix, failure);
}

QCoro::Task<Episode> EpisodeService::updateEpisode(QString id, QJsonObject fields)
{
    PocketBaseClient &pb = *m_pb;
    try {
        const RecordModel record = co_await pb.collection(QStringLiteral("episodes")).update(id, fields);
        co_return Episode::fromJson(record.data());
    } catch (...) {
        qCWarning(lcEpisodes).noquote() << "episode" << id
                                        << "not updated:" << SeriesData::causeText(std::current_exception());
        throw SeriesServiceError(updatePrefix, std::current_exception());
    }
}

QCoro::Task<Episode> EpisodeService::markEpisodeAsWatched(QString id)
{
    QJsonObject fields;
    fields.insert(QStringLiteral("watched"), true);
    fields.insert(QStringLiteral("watch_progress"), watchedProgress);
    co_return co_await updateEpisode(id, fields);
}

QCoro::Task<Episode> EpisodeService::markEpisodeAsUnwatched(QString id)
{
    QJsonObject fields;
    fields.insert(QStringLiteral("watched"), false);
    fields.insert(QStringLiteral("watch_progress"), 0.0);
    co_return co_await updateEpisode(id, fields);
}

QCoro::Task<std::optional<Media>> EpisodeService::getEpisodeRow(QString id)
{
    PocketBaseClient &pb = *m_pb;
    std::exception_ptr failure;
    try {
        const RecordModel record = co_await pb.collection(QStringLiteral("media")).getOne(id);
        const Media row = Media::fromJson(record.data());
        if (!row.isEpisodeRow())
            co_return std::nullopt;
        co_return row;
    } catch (...) {
        failure = std::current_exception();
    }
    const QString cause = SeriesData::causeText(failure);
    if (cause.contains(QLatin1String("404")))
        co_return std::nullopt;
    throw SeriesServiceError(readPrefix, failure);
}

QCoro::Task<Media> EpisodeService::markEpisodeRowAsWatched(QString id)
{
    co_return co_await setEpisodeRowWatched(std::move(id), true);
}

QCoro::Task<Media> EpisodeService::setEpisodeRowWatched(QString id, bool watched)
{
    PocketBaseClient &pb = *m_pb;
    try {
        QJsonObject fields;
        fields.insert(QStringLiteral("watched"), watched);
        const RecordModel record = co_await pb.collection(QStringLiteral("media")).update(id, fields);
        qCInfo(lcEpisodes).noquote() << "episode row" << id << (watched ? "watched" : "not watched");
        co_return Media::fromJson(record.data());
    } catch (...) {
        qCWarning(lcEpisodes).noquote() << "episode row" << id
                                        << "not updated:" << SeriesData::causeText(std::current_exception());
        throw SeriesServiceError(updatePrefix, std::current_exception());
    }
}

QCoro::Task<std::optional<QString>> EpisodeService::seasonIdOfRow(Media row)
{
    PocketBaseClient &pb = *m_pb;
    const auto code = row.episodeCode();
    const QString owner = pb.authStore().model().id();
    if (!code || owner.isEmpty())
        co_return std::nullopt;
    const QString seriesImdbId = row.imdbId()->left(code->position);
    ListOptions options;
    options.filter = pbFilter(QStringLiteral("owner = {:owner} && imdb_id = {:imdb} && type = {:type}"),
        {{QStringLiteral("owner"), owner}, {QStringLiteral("imdb"), seriesImdbId},
            {QStringLiteral("type"), row.type().value_or(QString())}});
    options.sort = QStringLiteral("-created");
    const ResultList headers = co_await pb.collection(QStringLiteral("media")).getList(1, 1, options);
    if (headers.items.isEmpty())
        co_return std::nullopt;
    co_return Season::derivedId(headers.items.first().id(), code->season);
}
