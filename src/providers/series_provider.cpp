#include "series_provider.h"

#include "services/pocketbase/pocketbase_service.h"
#include "services/series/season_service.h"
#include "services/series/series_common.h"
#include "services/series_service.h"
#include "utils/logging.h"

#include <QCoroSignal>

ZERLITH_LOGGER(lcSeriesState, "series_state")

namespace {

const ProviderOptions perUser{false, true};

QString itself(const QString &key)
{
    return key;
}

QCoro::Task<QList<Season>> computeSeasons(ProviderRef, QString seriesId)
{
    SeasonService service(PocketBaseService::instance().pb());
    co_return co_await service.getSeasonsBySeries(seriesId);
}

QCoro::Task<QList<Episode>> computeEpisodes(ProviderRef, QString seasonId)
{
    EpisodeService service(PocketBaseService::instance().pb());
    co_return co_await service.getEpisodesBySeason(seasonId);
}

QCoro::Task<QVariantMap> computeWatchStats(ProviderRef, QString seriesId)
{
    SeriesService service(PocketBaseService::instance().pb());
    co_return co_await service.getSeriesWatchStats(seriesId);
}

} // namespace

const FamilyProvider<SeasonsHolder, QString> seasonsProvider(
    QStringLiteral("seasonsProvider"),
    [](ProviderRef ref, const QString &id) { return new SeasonsHolder(std::move(ref), id, &computeSeasons); }, &itself,
    perUser);

const FamilyProvider<EpisodesHolder, QString> episodesProvider(
    QStringLiteral("episodesProvider"),
    [](ProviderRef ref, const QString &id) { return new EpisodesHolder(std::move(ref), id, &computeEpisodes); },
    &itself, perUser);

const FamilyProvider<WatchStatsHolder, QString> seriesWatchStatsProvider(
    QStringLiteral("seriesWatchStatsProvider"),
    [](ProviderRef ref, const QString &id) { return new WatchStatsHolder(std::move(ref), id, &computeWatchStats); },
    &itself, perUser);

const FamilyProvider<EpisodeNotifier, QString> episodeNotifierProvider(
    QStringLiteral("episodeNotifierProvider"),
    [](ProviderRef ref, const QString &id) { return new EpisodeNotifier(std::move(ref), id); }, &itself, perUser);

EpisodeNotifier::EpisodeNotifier(ProviderRef ref, QString episodeId)
    : StateNotifier(EpisodeState::loading())
    , m_ref(std::move(ref))
    , m_service(PocketBaseService::instance().pb())
    , m_episodeId(std::move(episodeId))
    , m_read(std::make_shared<PendingRead>())
{
    load();
}

QCoro::Task<void> EpisodeNotifier::load()
{
    QPointer<EpisodeNotifier> self(this);
    const std::shared_ptr<PendingRead> pending = m_read;
    EpisodeService service = m_service;
    const QString id = m_episodeId;
    const int generation = m_generation;
    std::exception_ptr failure;
    try {
        const std::optional<Episode> episode = co_await service.getEpisode(id);
        if (stillActive(self) && self->m_generation == generation)
            self->setState(EpisodeState::data(episode));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && stillActive(self) && self->m_generation == generation)
        self->setState(EpisodeState::error(failure));
    pending->finish();
}

QCoro::Task<void> EpisodeNotifier::markAsWatched()
{
    co_await setWatched(true);
}

QCoro::Task<void> EpisodeNotifier::markAsUnwatched()
{
    co_await setWatched(false);
}

QCoro::Task<void> EpisodeNotifier::setWatched(bool watched)
{
    QPointer<EpisodeNotifier> self(this);
    const std::shared_ptr<PendingRead> pending = m_read;
    EpisodeService service = m_service;
    const QString id = m_episodeId;
    const ProviderRef ref = m_ref;

    if (!pending->isFinished())
        co_await qCoro(pending.get(), &PendingRead::finished);
    if (!stillActive(self) || !self->state().hasValue())
        co_return;

    if (self->state().value()) {
        const int generation = ++self->m_generation;
        self->setState(EpisodeState::loading());
        std::exception_ptr failure;
        try {
            Episode episode;
            if (watched)
                episode = co_await service.markEpisodeAsWatched(id);
            else
                episode = co_await service.markEpisodeAsUnwatched(id);
            if (stillActive(self) && self->m_generation == generation)
                self->setState(EpisodeState::data(episode));
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure && stillActive(self) && self->m_generation == generation)
            self->setState(EpisodeState::error(failure));
        co_return;
    }

    // No `episodes` record of that id: the season screen's episodes are rows of `media`.
    std::optional<Media> row;
    std::exception_ptr failure;
    try {
        row = co_await service.getEpisodeRow(id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        qCWarning(lcSeriesState).noquote() << "episode" << id << "not read:" << SeriesData::causeText(failure);
        if (stillActive(self))
            self->setState(EpisodeState::error(failure));
        co_return;
    }
    if (!row || !stillActive(self))
        co_return;

    const int generation = ++self->m_generation;
    self->setState(EpisodeState::loading());
    std::optional<QString> seasonId;
    try {
        co_await service.setEpisodeRowWatched(id, watched);
        seasonId = co_await service.seasonIdOfRow(*row);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!stillActive(self))
        co_return;
    if (failure) {
        if (self->m_generation == generation)
            self->setState(EpisodeState::error(failure));
        co_return;
    }
    if (self->m_generation == generation)
        self->setState(EpisodeState::data(std::nullopt));
    if (seasonId && ref.container()) {
        const QString seriesId = seasonId->section(QStringLiteral("_season_"), 0, 0);
        ref.container()->invalidate(episodesProvider(*seasonId));
        ref.container()->invalidate(seriesWatchStatsProvider(seriesId));
    }
}
