#include "providers/add_media_service.h"

#include "app/app_config.h"
#include "models/media.h"
#include "models/media_status.h"
#include "providers/auth_provider.h"
#include "providers/media_provider.h"
#include "services/media_processing_service.h"
#include "services/pocketbase/pb_filter.h"
#include "services/pocketbase/pocketbase_service.h"
#include "services/series/season_service.h"
#include "services/tmdb_service.h"
#include "utils/episode_code.h"
#include "utils/logging.h"
#include "utils/magnet_link.h"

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

// Starts the processing of a new record. Once its link is ready, the library shown at that moment
// reads the record again, if the user is still the one who added it.
QCoro::Task<void> startProcessing(AddContext context, Media media)
{
    QPointer<ProviderContainer> scope(context.ref.container());
    const QString userId = context.userId;
    // Made in a statement of its own: a temporary in the same expression as a co_await is
    // destroyed twice by GCC 12.
    const MediaProcessingService::StatusCallback refreshLibrary = [scope, userId](const QString &mediaId) {
        if (!scope || scope->currentUserId() != userId || !scope->exists(mediaProvider))
            return;
        scope->read(mediaProvider)->refreshMedia(mediaId);
    };
    MediaProcessingService processing;
    const bool started = co_await processing.processMedia(media, refreshLibrary);
    qCInfo(lcAddMedia).noquote() << (started ? "processing started for" : "processing failed for")
                                 << media.id();
}

// Adds one record through the library and, when the addition has a source, processes it.
// Raises when the user signed out or changed meanwhile.
QCoro::Task<bool> addAndProcess(AddContext context, Media media, std::optional<QString> torrentFile)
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
    co_await startProcessing(context, *created);
    co_return true;
}

QCoro::Task<void> addMovieFor(
    ProviderRef ref, std::optional<QString> magnetLink, QJsonObject selectedMedia, std::optional<QString> torrentFile)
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
    if (co_await addAndProcess(context, movie, torrentFile))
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
    std::optional<QString> torrentFile)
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
    if (co_await addAndProcess(context, episode, torrentFile))
        qCInfo(lcAddMedia).noquote() << "episode added:" << episode.title();
}

} // namespace

AddMediaService::AddMediaService(ProviderRef ref)
    : m_ref(std::move(ref))
{
}

QCoro::Task<void> AddMediaService::addMovie(
    std::optional<QString> magnetLink, QJsonObject selectedMedia, std::optional<QString> torrentFile)
{
    return addMovieFor(m_ref, std::move(magnetLink), std::move(selectedMedia), std::move(torrentFile));
}

QCoro::Task<void> AddMediaService::addSeries(int episodeNumber, QString episodeOverview, QString episodeTitle,
    std::optional<QString> magnetLink, int seasonNumber, QString seasonOverview, QJsonObject selectedMedia,
    std::optional<QString> torrentFile)
{
    return addSeriesFor(m_ref, episodeNumber, std::move(episodeOverview), std::move(episodeTitle),
        std::move(magnetLink), seasonNumber, std::move(seasonOverview), std::move(selectedMedia),
        std::move(torrentFile));
}

bool AddMediaService::isAnime(const QJsonObject &item)
{
    const QJsonArray genres = item.value(QStringLiteral("genre_ids")).toArray();
    return std::any_of(genres.begin(), genres.end(), [](const QJsonValue &genre) { return genre.toInteger() == 16; });
}
