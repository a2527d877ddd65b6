#pragma once

#include "artwork_pass.h"
#include "models/media.h"
#include "state/provider_container.h"
#include "utils/media_filters.h"

#include <QList>

#include <optional>
#include <vector>

class PocketBaseClient;

using MediaListState = AsyncValue<QList<Media>>;

// The signed-in user's library as the home screen shows it: read from the backend, given TMDb
// artwork, without episode rows, filtered and sorted. Also the write path for new records and
// for the favourite and watchlist flags. A load publishes the list as soon as it is read (with
// the artwork already known this session), then again as the rest of the artwork arrives.
class MediaNotifier : public StateNotifier<MediaListState>
{
    Q_OBJECT

public:
    explicit MediaNotifier(ProviderRef ref);

    // Never raise; failures become the error state. A load completes once its list is published;
    // its artwork pass goes on after it. A newer load supersedes an older one and its pass.
    QCoro::Task<void> loadMedia();
    QCoro::Task<void> refresh() { return loadMedia(); }
    QCoro::Task<void> refreshMedia(QString id);

    // Raise their failures after logging them. `torrentFile` is the path of a local file.
    // addMedia gives the id the backend assigned to the new record.
    QCoro::Task<QString> addMedia(Media media, std::optional<QString> torrentFile = std::nullopt);
    QCoro::Task<void> updateMediaStatus(QString id, std::optional<bool> favorite, std::optional<bool> watchlist);

    // The fields addMedia sends for a record (without its file).
    static QJsonObject recordFields(const Media &media);

    void setTypeFilter(const QString &type);
    void setSortBy(const QString &sortBy);
    void toggleFavorites();
    void toggleWatchlist();
    void toggleWatched();
    void clearFilters();
    bool hasActiveFilters() const { return m_filters.hasActiveFilters(); }

    const MediaFilters &filters() const { return m_filters; }
    // Every record with the artwork known so far, episode rows included, in the backend's order.
    const QList<Media> &unfilteredList() const { return m_all; }
    // Whether artwork is still being looked up for the list.
    bool artworkPending() const { return m_artwork.isRunning(); }

    // Each record's place among the titles of a list (equal titles share one), made once and kept
    // while the list's titles stay the same, so that a title sort is one of small integers.
    class TitleOrder
    {
    public:
        // The ranks of `all`'s titles by position, made again when a title changed since the last.
        const std::vector<quint32> &ranksOf(const QList<Media> &all);

    private:
        QList<QString> m_titles; // the titles ranked: copies that share the records' texts
        std::vector<quint32> m_ranks;
    };

    // The published list for `all` under `filters`; `titles` keeps the title order between calls.
    static QList<Media> applyFiltersAndSort(const QList<Media> &all, const MediaFilters &filters, TitleOrder &titles);
    static QList<Media> applyFiltersAndSort(const QList<Media> &all, const MediaFilters &filters);

private:
    void publish();
    // Follows again the debrid jobs that records of an earlier start were left waiting on.
    void resumeProcessing(const QList<Media> &records);

    PocketBaseClient &m_pb;
    MediaFilters m_filters;
    QList<Media> m_all;
    TitleOrder m_titleOrder;
    ArtworkPass m_artwork;
    quint64 m_loads = 0;
};

extern const Provider<MediaNotifier> mediaProvider;
