#include "media_enrichment_service.h"

#include "app/timings.h"
#include "utils/logging.h"

#include <QCoroTimer>
#include <QRegularExpression>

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

MediaEnrichmentService &MediaEnrichmentService::instance()
{
    // Lives as long as the process.
    static auto *service = new MediaEnrichmentService(TMDbImageService::instance());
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
    return media.isEpisodeRow() || media.fanartBackgroundUrl().value_or(QString()).isEmpty();
}

bool MediaEnrichmentService::asksTmdb(const Media &media)
{
    return needsArtwork(media) && !media.imdbId().value_or(QString()).isEmpty();
}

QCoro::Task<Media> MediaEnrichmentService::enrichMediaWithTMDbImages(Media media)
{
    if (!needsArtwork(media))
        co_return media;
    if (!asksTmdb(media)) {
        qCDebug(lcEnrichment).noquote() << "🎨 no IMDb id for" << media.id();
        co_return media;
    }

    const QString id = lookupId(media);
    const QString type = media.type().value_or(QString());
    const bool series = type == QLatin1String("anime") || type == QLatin1String("serie");
    std::optional<TMDbImages> images;
    if (series)
        images = co_await m_images.getTVImages(id);
    else
        images = co_await m_images.getMovieImages(id);
    if (!images) {
        qCDebug(lcEnrichment).noquote() << "🎨 no artwork for" << id;
        co_return media;
    }
    co_return withArtwork(media, *images);
}

QCoro::Task<QList<Media>> MediaEnrichmentService::enrichMediaListWithTMDbImages(QList<Media> list)
{
    QList<Media> enriched;
    enriched.reserve(list.size());
    for (const auto &media : list) {
        const bool asked = asksTmdb(media);
        enriched.append(co_await enrichMediaWithTMDbImages(media));
        // Spaces the requests sent to TMDb; a record that needed none goes on at once.
        if (asked)
            co_await QCoro::sleepFor(Timings::current().enrichmentPause);
    }
    co_return enriched;
}
