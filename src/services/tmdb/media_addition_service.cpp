#include "media_addition_service.h"

#include "models/media_status.h"
#include "services/http/torrent_part.h"
#include "services/media_enrichment_service.h"
#include "services/media_processing_service.h"
#include "services/pocketbase/pb_filter.h"
#include "services/pocketbase/pocketbase_service.h"
#include "services/tmdb_service.h"
#include "utils/episode_code.h"
#include "utils/error_text.h"
#include "utils/logging.h"
#include "utils/path_text.h"
#include "utils/tmdb_utils.h"

#include <QJsonArray>

ZERLITH_LOGGER(lcMediaAddition, "media_addition")

namespace {

bool isSeries(const SearchResult &result)
{
    return result.mediaType() == QLatin1String("tv");
}

// The chosen season and episode of a series, when both are chosen.
std::optional<std::pair<int, int>> chosenEpisode(const SearchResult &result, const std::optional<MediaDetail> &detail)
{
    if (!isSeries(result) || !detail || !detail->selectedSeason() || !detail->selectedEpisode())
        return std::nullopt;
    return std::make_pair(*detail->selectedSeason(), *detail->selectedEpisode());
}

} // namespace

QCoro::Task<std::optional<RecordModel>> findLibraryRecord(
    PocketBaseClient &pb, QString owner, QString tmdbId, QString imdbId, bool episode)
{
    ListOptions options;
    options.filter = episode
        ? pbFilter(QStringLiteral("owner = {:owner} && tmdb_id = {:tmdb} && imdb_id = {:code}"),
            {{QStringLiteral("owner"), owner}, {QStringLiteral("tmdb"), tmdbId}, {QStringLiteral("code"), imdbId}})
        : pbFilter(QStringLiteral("owner = {:owner} && tmdb_id = {:tmdb} && type = {:movie}"),
            {{QStringLiteral("owner"), owner}, {QStringLiteral("tmdb"), tmdbId},
                {QStringLiteral("movie"), QStringLiteral("movie")}});
    options.sort = QStringLiteral("created");
    const auto found = co_await pb.collection(QStringLiteral("media")).getList(1, 1, options);
    if (found.items.isEmpty())
        co_return std::nullopt;
    co_return found.items.first();
}

QString titleUnderWayText()
{
    return QStringLiteral("Ce titre est déjà en cours de traitement : réessayez une fois son traitement terminé.");
}

MediaAdditionService::MediaAdditionService(PocketBaseClient &pb)
    : m_pb(&pb)
{
}

MediaAdditionService::MediaAdditionService()
    : MediaAdditionService(PocketBaseService::instance().pb())
{
}

QString MediaAdditionService::buildTitle(const SearchResult &result, const std::optional<MediaDetail> &detail)
{
    QString base;
    if (detail) {
        base = detail->details().value(QStringLiteral("title")).toString();
        if (base.isEmpty())
            base = detail->details().value(QStringLiteral("name")).toString();
    }
    if (base.isEmpty())
        base = result.title();

    const auto chosen = chosenEpisode(result, detail);
    if (!chosen)
        return base;
    const auto [season, episode] = *chosen;
    QString name;
    for (const auto &item : detail->episodes()) {
        if (item.value(QStringLiteral("episode_number")).toInt(-1) == episode) {
            name = item.value(QStringLiteral("name")).toString();
            break;
        }
    }
    if (name.isEmpty())
        name = QStringLiteral("Épisode %1").arg(episode);
    return base + QStringLiteral(" - ") + EpisodeCode::format(season, episode) + QStringLiteral(" - ") + name;
}

std::optional<QString> MediaAdditionService::extractGenres(const std::optional<MediaDetail> &detail)
{
    if (!detail)
        return std::nullopt;
    const QJsonValue genres = detail->details().value(QStringLiteral("genres"));
    if (!genres.isArray())
        return std::nullopt;
    QStringList names;
    const auto entries = genres.toArray();
    for (const auto &entry : entries)
        names.append(entry.toObject().value(QStringLiteral("name")).toString());
    return names.join(QStringLiteral(", "));
}

std::optional<QString> MediaAdditionService::formatRuntime(const QJsonObject &details, const QString &mediaType)
{
    if (mediaType == QLatin1String("movie")) {
        const QJsonValue runtime = details.value(QStringLiteral("runtime"));
        if (runtime.isDouble() && runtime.toDouble() == double(runtime.toInteger()))
            return QString::number(runtime.toInteger()) + QStringLiteral("min");
        return std::nullopt;
    }
    if (mediaType == QLatin1String("tv")) {
        const auto times = details.value(QStringLiteral("episode_run_time")).toArray();
        if (!times.isEmpty() && times.first().isDouble())
            return QString::number(times.first().toInteger()) + QStringLiteral("min");
    }
    return std::nullopt;
}

QCoro::Task<Media> MediaAdditionService::addMediaToLibrary(std::optional<QString> magnetLink,
    std::optional<MediaDetail> detail, std::function<void()> reloadLibrary, SearchResult result,
    std::optional<QString> torrentFile)
{
    // Nothing of this service is read after a wait: the screen that owns it may close meanwhile.
    PocketBaseClient &pb = *m_pb;

    const QString magnet = magnetLink.value_or(QString());
    if (magnet.isEmpty() && !torrentFile)
        throw MediaAdditionError(QStringLiteral("Un lien magnet ou un fichier torrent doit être fourni"));
    if (!pb.authStore().isValid() || pb.authStore().model().id().isEmpty())
        throw MediaAdditionError(QStringLiteral("Utilisateur non connecté"));
    const QString owner = pb.authStore().model().id();

    const QString title = buildTitle(result, detail);
    const bool series = isSeries(result);

    QString imdbId;
    try {
        const auto ids = co_await TMDbService::instance().getExternalIds(result.id(), !series);
        if (ids)
            imdbId = ids->value(QStringLiteral("imdb_id")).toString();
        if (imdbId.isEmpty())
            throw MediaAdditionError(QStringLiteral("IMDb ID non trouvé pour ce média"));
    } catch (...) {
        const QString cause = errorText(std::current_exception());
        qCCritical(lcMediaAddition).noquote() << "no IMDb id for" << result.id() << cause;
        throw MediaAdditionError(
            QStringLiteral("Erreur lors de la récupération des détails du média: "), std::current_exception());
    }
    const auto chosen = chosenEpisode(result, detail);
    if (chosen)
        imdbId += QLatin1Char('-') + EpisodeCode::format(chosen->first, chosen->second);

    QJsonObject fields;
    fields.insert(QStringLiteral("title"), title);
    fields.insert(QStringLiteral("imdb_id"), imdbId);
    fields.insert(QStringLiteral("tmdb_id"), result.id());
    if (result.year())
        fields.insert(QStringLiteral("year"), *result.year());
    QString overview = detail ? detail->details().value(QStringLiteral("overview")).toString() : QString();
    if (overview.isEmpty())
        overview = result.overview().value_or(QString());
    fields.insert(QStringLiteral("overview"), overview);
    if (const auto genres = extractGenres(detail))
        fields.insert(QStringLiteral("genre"), *genres);
    if (detail && detail->details().value(QStringLiteral("vote_average")).isDouble())
        fields.insert(
            QStringLiteral("imdb_rating"), detail->details().value(QStringLiteral("vote_average")).toDouble());
    if (detail) {
        if (const auto runtime = formatRuntime(detail->details(), result.mediaType()))
            fields.insert(QStringLiteral("runtime"), *runtime);
    }
    const QString posterPath = result.posterPath().value_or(QString());
    if (!posterPath.isEmpty())
        fields.insert(QStringLiteral("poster_image"), TMDBUtils::imageUrl(QStringLiteral("w500"), posterPath));
    fields.insert(QStringLiteral("type"), series ? QStringLiteral("serie") : QStringLiteral("movie"));
    fields.insert(QStringLiteral("status"), mediaStatusText(MediaStatus::processing));
    fields.insert(QStringLiteral("owner"), owner);
    fields.insert(QStringLiteral("watched"), false);
    fields.insert(QStringLiteral("favorite"), false);
    fields.insert(QStringLiteral("watchlist"), false);
    if (!magnet.isEmpty())
        fields.insert(QStringLiteral("magnet_link"), magnet);
    if (chosen) {
        fields.insert(QStringLiteral("season_number"), chosen->first);
        fields.insert(QStringLiteral("episode_number"), chosen->second);
    }

    QList<FilePart> files;
    if (torrentFile) {
        auto read = Http::torrentFilePart(
            QStringLiteral("torrent_file"), *torrentFile, PathText::lastSegment(*torrentFile));
        if (!read.part)
            throw MediaAdditionError(read.problem);
        files.append(std::move(*read.part));
    }

    // A title the library holds already takes the new source on its own record, which then
    // starts again as a new one does: "processing", without a job.
    // The backend takes a record's file only as the record is made (every update is JSON): a new
    // .torrent file makes a record of its own.
    const auto existing = torrentFile
        ? std::nullopt
        : co_await findLibraryRecord(pb, owner, result.id(), imdbId, chosen.has_value());
    if (existing && MediaProcessingService::isUnderWay(existing->id()))
        throw MediaAdditionError(titleUnderWayText());
    std::optional<RecordModel> record;
    if (existing) {
        for (const auto key : {"owner", "watched", "favorite", "watchlist"})
            fields.remove(QLatin1String(key));
        fields.insert(QStringLiteral("debrid_service_id"), QString());
        fields.insert(QStringLiteral("torrent_info_hash"), QString());
        if (magnet.isEmpty())
            fields.insert(QStringLiteral("magnet_link"), QString());
        if (!torrentFile)
            fields.insert(QStringLiteral("torrent_file"), QString());
        record = co_await pb.collection(QStringLiteral("media")).update(existing->id(), fields, files);
    } else {
        record = co_await pb.collection(QStringLiteral("media")).create(fields, files);
    }
    const Media created = Media::fromJson(record->data());
    qCInfo(lcMediaAddition).noquote() << (existing ? "record reused:" : "record created:") << created.id();

    Media enriched = co_await MediaEnrichmentService::instance().enrichMediaWithTMDbImages(created);
    QJsonObject artwork;
    if (enriched.tmdbBackdropUrl())
        artwork.insert(QStringLiteral("tmdb_backdrop_url"), *enriched.tmdbBackdropUrl());
    if (enriched.fanartLogoUrl())
        artwork.insert(QStringLiteral("fanart_logo_url"), *enriched.fanartLogoUrl());
    if (enriched.posterImage() && enriched.posterImage() != created.posterImage())
        artwork.insert(QStringLiteral("poster_image"), *enriched.posterImage());
    if (!artwork.isEmpty()) {
        try {
            co_await pb.collection(QStringLiteral("media")).update(created.id(), artwork);
        } catch (...) {
            // The record exists: reporting the add as failed would only invite a duplicate.
            qCWarning(lcMediaAddition).noquote() << "the artwork of" << created.id()
                                                 << "could not be stored:" << errorText(std::current_exception());
            enriched = created;
        }
    }

    if (reloadLibrary)
        reloadLibrary();
    co_return enriched;
}
