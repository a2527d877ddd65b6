#include "providers/add_media_service.h"

#include "app/app_config.h"
#include "models/media.h"
#include "models/media_status.h"
#include "providers/auth_provider.h"
#include "providers/media_provider.h"
#include "services/http/torrent_part.h"
#include "services/media_processing_service.h"
#include "services/pocketbase/pb_filter.h"
#include "services/pocketbase/pocketbase_service.h"
#include "services/series/season_service.h"
#include "services/tmdb/media_addition_service.h"
#include "services/tmdb_service.h"
#include "utils/episode_code.h"
#include "utils/logging.h"
#include "utils/magnet_link.h"
#include "utils/path_text.h"

#include <QDate>
#include <QJsonArray>
#include <QStringList>

#include <algorithm>

ZERLITH_LOGGER(lcAddMedia, "add_media")

const Provider<AddMediaServiceHolder> addMediaServiceProvider(QStringLiteral("addMediaServiceProvider"),
    [](ProviderRef ref) { return new AddMediaServiceHolder(std::make_unique<AddMediaService>(std::move(ref))); });

namespace {

const QString mediaCollection = QStringLiteral("media");
const QString userChanged = QStringLiteral("L'utilisateur connecté a changé pendant l'ajout");

// Who an addition runs for, and whether that is still so.
struct AddContext {
    ProviderRef ref;
    QString userId;

    bool stillSignedIn() const
    {
        auto *container = ref.container();
        return container && container->currentUserId() == userId
            && PocketBaseService::instance().pb().authStore().model().id() == userId;
    }

    // An addition whose user signed out or changed stops there, and fails: what it wrote so far
    // stays, what it did not write is not written for someone else.
    void requireSameUser() const
    {
        if (!stillSignedIn()) {
            qCWarning(lcAddMedia) << "the signed-in user changed during an addition; it stops";
            throw AddMediaException(userChanged);
        }
    }
};

AddContext signedInContext(const ProviderRef &ref)
{
    auto *auth = ref.read(authProvider);
    if (!auth || !auth->state().hasValue() || !auth->state().value())
        throw AddMediaException(QStringLiteral("Utilisateur non connecté"));
    return AddContext{ref, auth->state().value()->id};
}

// What every record of one addition shares, read from the TMDb item.
struct TmdbItem {
    QJsonObject item;
    QString tmdbId;
    int year = 0;
    QString genres;
    std::optional<QString> posterUrl;

    TmdbItem(QJsonObject json, const QString &dateKey)
        : item(std::move(json))
    {
        const QJsonValue id = item.value(QStringLiteral("id"));
        if (id.isDouble())
            tmdbId = QString::number(id.toInteger());
        else if (id.isString())
            tmdbId = id.toString();

        const QString date = item.value(dateKey).toString();
        QDate parsed = QDate::fromString(date, Qt::ISODate);
        if (!parsed.isValid())
            parsed = QDateTime::fromString(date, Qt::ISODate).date();
        year = parsed.isValid() ? parsed.year() : 0;

        QStringList ids;
        for (const auto &genre : item.value(QStringLiteral("genre_ids")).toArray())
            ids.append(QString::number(genre.toInteger()));
        genres = ids.join(QStringLiteral(", "));

        const QJsonValue poster = item.value(QStringLiteral("poster_path"));
        if (poster.isString() && !poster.toString().isEmpty()) {
            QString base = AppConfig::current().tmdbImageBase.toString();
            while (base.endsWith(QLatin1Char('/')))
                base.chop(1);
            posterUrl = base + QStringLiteral("/t/p/w500") + poster.toString();
        }
    }

    QString text(const char *key) const { return item.value(QLatin1String(key)).toString(); }
};

// The addition's magnet link, trimmed; none when blank. A longer one than any magnet field takes
// is refused.
std::optional<QString> trimmedMagnet(const std::optional<QString> &magnetLink)
{
    if (!magnetLink || magnetLink->trimmed().isEmpty())
        return std::nullopt;
    const QString magnet = magnetLink->trimmed();
    if (magnet.size() > MagnetLink::maxLength)
        throw AddMediaException(
            QStringLiteral("Le lien magnet dépasse la taille maximale de %1 caractères").arg(MagnetLink::maxLength));
    return magnet;
}

// The fields every record of an addition starts from.
Media::Fields baseFields(const TmdbItem &item, const QString &owner)
{
    Media::Fields f;
    f.tmdbId = item.tmdbId;
    f.year = item.year;
    f.genre = item.genres;
    f.director = QString();
    f.actors = QString();
    f.imdbRating = 0.0;
    f.runtime = QString();
    f.status = mediaStatusText(MediaStatus::processing);
    f.owner = owner;
    return f;
}

QCoro::Task<QString> imdbIdOf(QString tmdbId, bool isMovie)
{
    const QString notFound = isMovie ? QStringLiteral("IMDb ID non trouvé pour ce film")
                                     : QStringLiteral("IMDb ID non trouvé pour cette série");
    const QString prefix = isMovie ? QStringLiteral("Erreur lors de la récupération des détails du film: ")
                                   : QStringLiteral("Erreur lors de la récupération des détails de la série: ");
    const auto ids = co_await TMDbService::instance().getExternalIds(tmdbId, isMovie);
    const QString imdbId = ids ? ids->value(QStringLiteral("imdb_id")).toString() : QString();
    if (imdbId.isEmpty())
        throw AddMediaException(prefix, std::make_exception_ptr(AddMediaException(notFound)));
    co_return imdbId;
}

// The record the backend created, read by the id it gave; none when it cannot be seen.
QCoro::Task<std::optional<Media>> readBack(QString id)
{
    try {
        const RecordModel record = co_await PocketBaseService::instance().pb().collection(mediaCollection).getOne(id);
        co_return Media::fromJson(record.data());
    } catch (const ClientException &e) {
        if (e.status() != 404)
            throw;
    }
    co_return std::nullopt;
}

// What the processing of one new record says of its failures: one reported before processMedia()
// returned is the add's own; after it, the job failed while the user was elsewhere.
struct FailureSlot {
    bool returned = false;
    std::optional<MediaProcessingService::Failure> immediate;
};

// Starts the processing of a new record. Each end of it (its link, or "error") makes the library
// shown at that moment read the record again, if the user is still the one who added it. Raises
// ProcessingNotStarted when the debrid service did not take the torrent.
QCoro::Task<void> startProcessing(AddContext context, Media media, AddMediaService::LaterFailure onLaterFailure)
{
    QPointer<ProviderContainer> scope(context.ref.container());
    const QString userId = context.userId;
    const QString title = media.title();
    // Made in a statement of its own: a temporary in the same expression as a co_await is
    // destroyed twice by GCC 12.
    const MediaProcessingService::StatusCallback refreshLibrary = [scope, userId](const QString &mediaId) {
        if (!scope || scope->currentUserId() != userId || !scope->exists(mediaProvider))
            return;
        scope->read(mediaProvider)->refreshMedia(mediaId);
    };
    const auto slot = std::make_shared<FailureSlot>();
    const MediaProcessingService::FailureCallback onFailure
        = [slot, scope, userId, title, onLaterFailure](const MediaProcessingService::Failure &failure) {
              if (!slot->returned) {
                  slot->immediate = failure;
                  return;
              }
              if (!onLaterFailure || !scope || scope->currentUserId() != userId)
                  return;
              onLaterFailure(AddMediaService::laterFailureText(failure, title), failure.cause);
          };
    MediaProcessingService processing;
    const bool started = co_await processing.processMedia(media, refreshLibrary, onFailure);
    slot->returned = true;
    if (started) {
        qCInfo(lcAddMedia).noquote() << "processing started for" << media.id();
        co_return;
    }
    // Without a failure the record kept "processing" without a job: nothing started either.
    const MediaProcessingService::Failure failure
        = slot->immediate.value_or(MediaProcessingService::Failure{media.id(), DebridFailure::other});
    qCWarning(lcAddMedia).noquote() << "the processing of" << media.id()
                                    << "did not start:" << failureName(failure.cause);
    throw ProcessingNotStarted(failure);
}

// Adds one record through the library and, when the addition has a source, processes it.
// Raises when the user signed out or changed meanwhile, and when the processing did not start.
QCoro::Task<bool> addAndProcess(
    AddContext context, Media media, std::optional<QString> torrentFile, AddMediaService::LaterFailure onLaterFailure)
{
    const bool hasSource = torrentFile.has_value() || media.magnetLink().has_value();
    auto *library = context.ref.read(mediaProvider);
    if (!library)
        throw AddMediaException(userChanged);
    const QString id = co_await library->addMedia(media, torrentFile);
    context.requireSameUser();
    if (!hasSource)
        co_return true;
    const std::optional<Media> created = co_await readBack(id);
    context.requireSameUser();
    if (!created) {
        qCWarning(lcAddMedia).noquote() << "the new record" << id << "could not be read back";
        co_return true;
    }
    co_await startProcessing(context, *created, std::move(onLaterFailure));
    co_return true;
}

// The user's record of the same title, when the library holds one.
QCoro::Task<std::optional<Media>> findExisting(QString owner, Media media)
{
    const auto found = co_await findLibraryRecord(PocketBaseService::instance().pb(), std::move(owner),
        media.tmdbId().value_or(QString()), media.imdbId().value_or(QString()), media.type() != QLatin1String("movie"));
    if (!found)
        co_return std::nullopt;
    co_return Media::fromJson(found->data());
}

// Adds the title again on the record the library already holds, if it holds one: the record gets
// the new source in place of its old one, drops its old job or link, and is processed again.
// False when there is no such record.
QCoro::Task<bool> reuseExisting(AddContext context, Media media, std::optional<QString> torrentFile,
    AddMediaService::LaterFailure onLaterFailure)
{
    // The backend takes a record's file only as the record is made (every update is JSON), so a
    // new .torrent file makes a record of its own, as before.
    if (torrentFile)
        co_return false;
    const std::optional<Media> existing = co_await findExisting(context.userId, media);
    context.requireSameUser();
    if (!existing)
        co_return false;
    const QString id = existing->id();
    qCInfo(lcAddMedia).noquote() << "the library holds" << media.title() << "already:" << id;
    if (MediaProcessingService::isUnderWay(id))
        throw AddMediaException(titleUnderWayText());
    if (!media.magnetLink())
        co_return true;

    // The record's old job or link stays until processing starts: processing drops it then, and
    // knows by it that a shared row holding that link is no help.
    QJsonObject fields;
    fields.insert(QStringLiteral("status"), mediaStatusText(MediaStatus::processing));
    fields.insert(QStringLiteral("torrent_info_hash"), QString());
    fields.insert(QStringLiteral("magnet_link"), media.magnetLink().value_or(QString()));
    fields.insert(QStringLiteral("torrent_file"), QString());
    co_await PocketBaseService::instance().pb().collection(mediaCollection).update(id, fields);
    context.requireSameUser();
    if (auto *library = context.ref.read(mediaProvider))
        library->refreshMedia(id); // not awaited
    const std::optional<Media> updated = co_await readBack(id);
    context.requireSameUser();
    if (updated)
        co_await startProcessing(context, *updated, std::move(onLaterFailure));
    co_return true;
}

QCoro::Task<void> addMovieFor(ProviderRef ref, std::optional<QString> magnetLink, QJsonObject selectedMedia,
    std::optional<QString> torrentFile, AddMediaService::LaterFailure onLaterFailure)
{
    const AddContext context = signedInContext(ref);
    const auto magnet = trimmedMagnet(magnetLink);
    const TmdbItem item(std::move(selectedMedia), QStringLiteral("release_date"));
    const QString imdbId = co_await imdbIdOf(item.tmdbId, true);
    context.requireSameUser();

    Media::Fields f = baseFields(item, context.userId);
    f.title = item.text("title");
    f.imdbId = imdbId;
    f.posterImage = item.posterUrl;
    f.overview = item.text("overview");
    f.type = QStringLiteral("movie");
    f.magnetLink = magnet;
    const Media movie(std::move(f));
    if (co_await reuseExisting(context, movie, torrentFile, onLaterFailure))
        co_return;
    if (co_await addAndProcess(context, movie, torrentFile, std::move(onLaterFailure)))
        qCInfo(lcAddMedia).noquote() << "movie added:" << movie.title();
}

// The user's header record of the series: the newest record of that TMDb id and of either series
// type that is not an episode row.
QCoro::Task<std::optional<QString>> findHeader(QString owner, QString tmdbId)
{
    ListOptions options;
    options.filter = pbFilter(
        QStringLiteral("owner = {:owner} && tmdb_id = {:tmdb} && (type = {:serie} || type = {:anime})"),
        {{QStringLiteral("owner"), owner}, {QStringLiteral("tmdb"), tmdbId},
            {QStringLiteral("serie"), QStringLiteral("serie")}, {QStringLiteral("anime"), QStringLiteral("anime")}});
    options.sort = QStringLiteral("-created");
    const auto records
        = co_await PocketBaseService::instance().pb().collection(mediaCollection).getFullList(500, options);
    for (const auto &record : records) {
        const Media media = Media::fromJson(record.data());
        if (!media.isEpisodeRow())
            co_return media.id();
    }
    co_return std::nullopt;
}

QCoro::Task<void> addSeriesFor(ProviderRef ref, int episodeNumber, QString episodeOverview, QString episodeTitle,
    std::optional<QString> magnetLink, int seasonNumber, QString seasonOverview, QJsonObject selectedMedia,
    std::optional<QString> torrentFile, AddMediaService::LaterFailure onLaterFailure)
{
    const AddContext context = signedInContext(ref);
    const auto magnet = trimmedMagnet(magnetLink);
    const TmdbItem item(std::move(selectedMedia), QStringLiteral("first_air_date"));
    const QString imdbId = co_await imdbIdOf(item.tmdbId, false);
    context.requireSameUser();
    const QString type = AddMediaService::isAnime(item.item) ? QStringLiteral("anime") : QStringLiteral("serie");
    const QString name = item.text("name");

    std::optional<QString> headerId = co_await findHeader(context.userId, item.tmdbId);
    context.requireSameUser();
    if (!headerId) {
        Media::Fields f = baseFields(item, context.userId);
        f.title = name;
        f.imdbId = imdbId;
        f.posterImage = item.posterUrl;
        f.overview = item.text("overview");
        f.status = mediaStatusText(MediaStatus::ready);
        f.type = type;
        auto *library = context.ref.read(mediaProvider);
        if (!library)
            throw AddMediaException(userChanged);
        const Media header(std::move(f));
        const QString createdId = co_await library->addMedia(header);
        context.requireSameUser();
        const std::optional<Media> readHeader = co_await readBack(createdId);
        context.requireSameUser();
        if (!readHeader)
            throw AddMediaException(QStringLiteral("Impossible de retrouver la série créée"));
        headerId = readHeader->id();
        qCInfo(lcAddMedia).noquote() << "series header created:" << name;
    }

    SeasonService seasons(PocketBaseService::instance().pb());
    const QList<Season> known = co_await seasons.getSeasonsBySeries(*headerId);
    context.requireSameUser();
    const bool seasonKnown = std::any_of(known.cbegin(), known.cend(),
        [seasonNumber](const Season &season) { return season.seasonNumber() == seasonNumber; });
    if (!seasonKnown) {
        SeasonService::NewSeason season;
        if (!seasonOverview.trimmed().isEmpty())
            season.overview = seasonOverview.trimmed();
        season.seasonNumber = seasonNumber;
        season.seriesId = *headerId;
        season.title = QStringLiteral("Saison %1").arg(seasonNumber);
        if (!item.tmdbId.isEmpty())
            season.tmdbId = item.tmdbId;
        season.year = QString::number(item.year);
        co_await seasons.createSeason(std::move(season));
        context.requireSameUser();
    }

    const QString code = EpisodeCode::format(seasonNumber, episodeNumber);
    Media::Fields f = baseFields(item, context.userId);
    const QString shownTitle
        = episodeTitle.trimmed().isEmpty() ? QStringLiteral("Épisode %1").arg(episodeNumber) : episodeTitle.trimmed();
    f.title = name + QStringLiteral(" - ") + code + QStringLiteral(" - ") + shownTitle;
    f.imdbId = imdbId + QLatin1Char('-') + code;
    f.director = QStringLiteral("S%1E%2").arg(seasonNumber).arg(episodeNumber);
    f.actors = QStringLiteral("Series: ") + *headerId;
    f.overview = episodeOverview.trimmed().isEmpty() ? QStringLiteral("Épisode %1 de %2").arg(episodeNumber).arg(name)
                                                     : episodeOverview.trimmed();
    f.type = type;
    f.magnetLink = magnet;
    const Media episode(std::move(f));
    if (co_await reuseExisting(context, episode, torrentFile, onLaterFailure))
        co_return;
    if (co_await addAndProcess(context, episode, torrentFile, std::move(onLaterFailure)))
        qCInfo(lcAddMedia).noquote() << "episode added:" << episode.title();
}

} // namespace

ProcessingNotStarted::ProcessingNotStarted(MediaProcessingService::Failure failure)
    : AddMediaException(AddMediaService::failureText(failure))
    , m_failure(std::move(failure))
{
}

AddMediaService::AddMediaService(ProviderRef ref)
    : m_ref(std::move(ref))
{
}

QCoro::Task<void> AddMediaService::addMovie(std::optional<QString> magnetLink, QJsonObject selectedMedia,
    std::optional<QString> torrentFile, LaterFailure onLaterFailure)
{
    return addMovieFor(
        m_ref, std::move(magnetLink), std::move(selectedMedia), std::move(torrentFile), std::move(onLaterFailure));
}

QCoro::Task<void> AddMediaService::addSeries(int episodeNumber, QString episodeOverview, QString episodeTitle,
    std::optional<QString> magnetLink, int seasonNumber, QString seasonOverview, QJsonObject selectedMedia,
    std::optional<QString> torrentFile, LaterFailure onLaterFailure)
{
    return addSeriesFor(m_ref, episodeNumber, std::move(episodeOverview), std::move(episodeTitle),
        std::move(magnetLink), seasonNumber, std::move(seasonOverview), std::move(selectedMedia),
        std::move(torrentFile), std::move(onLaterFailure));
}

QString AddMediaService::failureText(const MediaProcessingService::Failure &failure)
{
    const QString service = failure.service ? displayName(*failure.service) : QString();
    switch (failure.cause) {
    case DebridFailure::missingKey:
        return QStringLiteral("Aucune clé API de débridage enregistrée : ajoutez-la dans les paramètres.");
    case DebridFailure::badKey:
        return service.isEmpty() ? QStringLiteral("Clé API refusée : vérifiez-la dans les paramètres.")
                                 : QStringLiteral("Clé API %1 refusée : vérifiez-la dans les paramètres.").arg(service);
    case DebridFailure::badLink:
        return failure.torrentFile ? QStringLiteral("Le service a refusé ce fichier torrent.")
                                   : QStringLiteral("Le service a refusé ce lien magnet.");
    case DebridFailure::notPremium:
        return QStringLiteral("Votre compte %1 doit être premium pour traiter ce torrent.")
            .arg(service.isEmpty() ? QStringLiteral("de débridage") : service);
    case DebridFailure::limit:
        return QStringLiteral("Votre compte %1 a atteint sa limite. Réessayez plus tard.")
            .arg(service.isEmpty() ? QStringLiteral("de débridage") : service);
    case DebridFailure::jobFailed:
        return QStringLiteral("%1 n'a pas pu télécharger ce torrent. Essayez une autre source.")
            .arg(service.isEmpty() ? QStringLiteral("Le service de débridage") : service);
    case DebridFailure::serviceDown:
        return QStringLiteral("Le service de débridage ne répond pas. Réessayez plus tard.");
    case DebridFailure::none:
    case DebridFailure::other:
        break;
    }
    return QStringLiteral("Le traitement du torrent n'a pas pu démarrer. Réessayez plus tard.");
}

QString AddMediaService::laterFailureText(const MediaProcessingService::Failure &failure, const QString &title)
{
    return QStringLiteral("Échec du traitement de « %1 » : ").arg(title) + failureText(failure);
}

bool AddMediaService::needsSettings(DebridFailure cause)
{
    return cause == DebridFailure::missingKey || cause == DebridFailure::badKey;
}

bool AddMediaService::isAnime(const QJsonObject &item)
{
    const QJsonArray genres = item.value(QStringLiteral("genre_ids")).toArray();
    return std::any_of(genres.begin(), genres.end(), [](const QJsonValue &genre) { return genre.toInteger() == 16; });
}
