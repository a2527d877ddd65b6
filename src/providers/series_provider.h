#pragma once

#include "models/episode.h"
#include "models/season.h"
#include "services/series/episode_service.h"
#include "state/keyed_future_holder.h"
#include "state/provider_container.h"

#include <QList>
#include <QObject>
#include <QVariantMap>

#include <memory>
#include <optional>

using SeasonsHolder = KeyedFutureHolder<QList<Season>, QString>;
using EpisodesHolder = KeyedFutureHolder<QList<Episode>, QString>;
using WatchStatsHolder = KeyedFutureHolder<QVariantMap, QString>;

// The seasons of a series (by series id), the episodes of a season (by derived season id) and a
// series' watch statistics (by series id). Each keeps its result until invalidated.
extern const FamilyProvider<SeasonsHolder, QString> seasonsProvider;
extern const FamilyProvider<EpisodesHolder, QString> episodesProvider;
extern const FamilyProvider<WatchStatsHolder, QString> seriesWatchStatsProvider;

// Tells whoever waits that a read has ended, also when the holder that started it is gone: the
// read and every waiter keep it alive in their own frames.
class PendingRead : public QObject
{
    Q_OBJECT

public:
    bool isFinished() const { return m_finished; }
    void finish()
    {
        m_finished = true;
        Q_EMIT finished();
    }

Q_SIGNALS:
    void finished();

private:
    bool m_finished = false;
};

using EpisodeState = AsyncValue<std::optional<Episode>>;

// One record of `episodes`, read when the holder is made, and marking it watched.
class EpisodeNotifier : public StateNotifier<EpisodeState>
{
    Q_OBJECT

public:
    EpisodeNotifier(ProviderRef ref, QString episodeId);

    const QString &episodeId() const { return m_episodeId; }

    // Never raises. An `episodes` record is marked through the episode service. The season
    // screen hands the id of an episode row of `media`: that row is marked watched, and its
    // season's episodes and its series' statistics are read again. Waits for the first read
    // when it is still running; an id that names neither changes nothing.
    QCoro::Task<void> markAsWatched();
    // The same way back: not watched (and, for an `episodes` record, no progress).
    QCoro::Task<void> markAsUnwatched();

private:
    QCoro::Task<void> load();
    QCoro::Task<void> setWatched(bool watched);

    ProviderRef m_ref;
    EpisodeService m_service;
    QString m_episodeId;
    std::shared_ptr<PendingRead> m_read;
    // Raised by every operation that publishes: an older one that ends later publishes nothing.
    int m_generation = 0;
};

extern const FamilyProvider<EpisodeNotifier, QString> episodeNotifierProvider;
