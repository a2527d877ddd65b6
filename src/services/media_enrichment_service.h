#pragma once

#include "models/media.h"
#include "services/tmdb_image_service.h"

#include <QCoroTask>
#include <QList>

// Gives library records TMDb's best backdrop, logo and poster. The results live in memory only.
class MediaEnrichmentService
{
public:
    static MediaEnrichmentService &instance();

    explicit MediaEnrichmentService(TMDbImageService &images);

    // The record, or an enriched copy of it. Never raises.
    QCoro::Task<Media> enrichMediaWithTMDbImages(Media media);
    // A new list of the same length and order, one item after the other, pausing after each item
    // that asked TMDb.
    QCoro::Task<QList<Media>> enrichMediaListWithTMDbImages(QList<Media> list);

    // The id that TMDb knows the record by: for an episode row, the series' IMDb id before the
    // episode suffix.
    static QString lookupId(const Media &media);
    // Whether enriching the record sends TMDb a request.
    static bool asksTmdb(const Media &media);

private:
    static bool needsArtwork(const Media &media);

    TMDbImageService &m_images;
};
