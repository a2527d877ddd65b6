#include "media_enrichment_service.h"

#include "app/timings.h"
#include "services/pocketbase/auth_store.h"
#include "services/pocketbase/pocketbase_service.h"
#include "utils/logging.h"

#include <QCoroSignal>
#include <QPointer>
#include <QRegularExpression>

#include <vector>

ZERLITH_LOGGER(lcEnrichment, "enrichment")

namespace {

Media withArtwork(const Media &media, const TMDbImages &images)
{
    const auto poster = images.bestPosterUrl();
    const auto logo = images.bestLogoUrl();
    const auto backdrop = images.bestBackgroundUrl();
    return media.copyWith([&](Media::Fields &fields) {
        if (poster)
            fields.posterImage = poster;
        fields.fanartLogoUrl = logo;
        fields.tmdbBackdropUrl = backdrop;
    });
}

} // namespace

// The titles of one lookUpAll, taken in turn by its workers.
struct MediaEnrichmentService::Queue {
    QList<Lookup> lookups;
    qsizetype next = 0;
    bool stopped = false;
    Answered answered;
};

MediaEnrichmentService &MediaEnrichmentService::instance()
{
    // Lives as long as the process.
    static auto *service = [] {
        auto *made = new MediaEnrichmentService(TMDbImageService::instance());
        made->followSession(PocketBaseService::instance().pb().authStore());
        return made;
    }();
    return *service;
}

MediaEnrichmentService::MediaEnrichmentService(TMDbImageService &images)
    : m_images(images)
{
}

QString MediaEnrichmentService::lookupId(const Media &media)
{
    static const QRegularExpression suffix(QStringLiteral("-S\\d{2}E\\d{2}"));
    const QString imdbId = media.imdbId().value_or(QString());
    if (!media.isEpisodeRow())
        return imdbId;
    const auto match = suffix.match(imdbId);
    return match.capturedStart() > 0 ? imdbId.left(match.capturedStart()) : imdbId;
}

bool MediaEnrichmentService::needsArtwork(const Media &media)
{
    if (media.isEpisodeRow())
        return true;
    if (const auto &fanart = media.fanartBackgroundUrl(); fanart && !fanart->isEmpty())
        return false;
    // A record that stores TMDb's chosen backdrop (the addition from a TMDb result stores what
    // this enrichment gave it) carries its artwork already.
    const auto &backdrop = media.tmdbBackdropUrl();
    return !backdrop || !TMDbImageService::isImageUrl(*backdrop);
}

bool MediaEnrichmentService::asksTmdb(const Media &media)
{
    return needsArtwork(media) && !media.imdbId().value_or(QString()).isEmpty();
}

std::optional<MediaEnrichmentService::Lookup> MediaEnrichmentService::lookupOf(const Media &media)
{
    if (!asksTmdb(media))
        return std::nullopt;
    const QString type = media.type().value_or(QString());
    const bool tv = type == QLatin1String("anime") || type == QLatin1String("serie");
    const QString id = lookupId(media);
    return Lookup{(tv ? QStringLiteral("tv:") : QStringLiteral("movie:")) + id, id, tv};
}

Media MediaEnrichmentService::withKnownArtwork(const Media &media) const
{
    const auto lookup = lookupOf(media);
    if (!lookup)
        return media;
    const auto known = m_known.constFind(lookup->key);
    if (known == m_known.constEnd() || !known->has_value())
        return media;
    return withArtwork(media, **known);
}

bool MediaEnrichmentService::isKnown(const Media &media) const
{
    const auto lookup = lookupOf(media);
    return !lookup || m_known.contains(lookup->key);
}

QCoro::Task<void> MediaEnrichmentService::lookUp(Lookup lookup)
{
    if (m_known.contains(lookup.key))
        co_return;
    if (const auto asked = m_pending.value(lookup.key)) {
        // Asked already: share that answer. Each look-up says once that it ended, so the wait
        // ends once.
        co_await qCoro(asked.get(), &ArtworkLookupInFlight::ended);
        co_return;
    }
    QPointer<MediaEnrichmentService> self(this);
    const quint64 session = m_session;
    const auto asking = std::make_shared<ArtworkLookupInFlight>();
    m_pending.insert(lookup.key, asking);
    const TMDbImageService::Lookup found = co_await m_images.lookUpImages(lookup.id, lookup.tv);
    if (self) {
        if (self->m_pending.value(lookup.key) == asking)
            self->m_pending.remove(lookup.key);
        if (session == self->m_session && found.answered)
            self->m_known.insert(lookup.key, found.images);
    }
    if (!found.images)
        qCDebug(lcEnrichment).noquote() << "no artwork for" << lookup.id;
    Q_EMIT asking->ended();
}

QCoro::Task<void> MediaEnrichmentService::work(std::shared_ptr<Queue> queue)
{
    QPointer<MediaEnrichmentService> self(this);
    while (self && !queue->stopped && queue->next < queue->lookups.size()) {
        const Lookup lookup = queue->lookups.at(queue->next++);
        co_await self->lookUp(lookup);
        if (self && queue->answered && !queue->answered(lookup.key))
            queue->stopped = true;
    }
}

QCoro::Task<void> MediaEnrichmentService::lookUpAll(QList<Lookup> lookups, Answered answered)
{
    auto queue = std::make_shared<Queue>(Queue{std::move(lookups), 0, false, std::move(answered)});
    const qsizetype workers
        = std::min<qsizetype>(std::max(1, Timings::current().artworkLookupsAtOnce), queue->lookups.size());
    std::vector<QCoro::Task<void>> running;
    running.reserve(size_t(workers));
    for (qsizetype i = 0; i < workers; ++i)
        running.push_back(work(queue));
    for (auto &worker : running)
        co_await worker;
}

QCoro::Task<Media> MediaEnrichmentService::enrichMediaWithTMDbImages(Media media)
{
    const auto lookup = lookupOf(media);
    if (!lookup) {
        if (needsArtwork(media))
            qCDebug(lcEnrichment).noquote() << "no IMDb id for" << media.id();
        co_return media;
    }
    QPointer<MediaEnrichmentService> self(this);
    co_await lookUp(*lookup);
    co_return self ? self->withKnownArtwork(media) : media;
}

QCoro::Task<QList<Media>> MediaEnrichmentService::enrichMediaListWithTMDbImages(QList<Media> list)
{
    QList<Lookup> lookups;
    QSet<QString> seen;
    for (const auto &media : list) {
        const auto lookup = lookupOf(media);
        if (lookup && !m_known.contains(lookup->key) && !seen.contains(lookup->key)) {
            seen.insert(lookup->key);
            lookups.append(*lookup);
        }
    }
    QPointer<MediaEnrichmentService> self(this);
    if (!lookups.isEmpty())
        co_await lookUpAll(std::move(lookups), {});
    if (!self)
        co_return list;
    QList<Media> enriched;
    enriched.reserve(list.size());
    for (const auto &media : list)
        enriched.append(self->withKnownArtwork(media));
    co_return enriched;
}

void MediaEnrichmentService::forgetArtwork()
{
    ++m_session;
    m_known.clear();
    m_pending.clear();
}

void MediaEnrichmentService::followSession(AuthStore &store)
{
    connect(&store, &AuthStore::changed, this, [this, &store] {
        const QString user = store.isValid() ? store.model().id() : QString();
        if (user == m_sessionUser)
            return;
        m_sessionUser = user;
        forgetArtwork();
    });
}
