#include "recent_episodes_provider.h"

#include "services/media_enrichment_service.h"
#include "services/pocketbase/pb_filter.h"
#include "services/pocketbase/pocketbase_service.h"
#include "utils/logging.h"

ZERLITH_LOGGER(lcRecent, "recent_episodes")

namespace {

QCoro::Task<QList<Media>> recentEpisodes(QString type)
{
    auto &pb = PocketBaseService::instance().pb();
    if (!pb.authStore().isValid() || pb.authStore().model().isEmpty())
        co_return QList<Media>{};
    const QString owner = pb.authStore().model().id();
    try {
        ListOptions options;
        options.filter = pbFilter(
            QStringLiteral("owner = {:owner} && type = {:type} && imdb_id ~ {:season} && imdb_id ~ {:episode}"),
            {{QStringLiteral("owner"), owner}, {QStringLiteral("type"), type},
                {QStringLiteral("season"), QStringLiteral("S")}, {QStringLiteral("episode"), QStringLiteral("E")}});
        options.sort = QStringLiteral("-created");
        const auto records = co_await pb.collection(QStringLiteral("media")).getFullList(500, options);
        QList<Media> newest;
        for (const auto &record : records) {
            if (newest.size() == RecentEpisodes::limit)
                break;
            newest.append(Media::fromJson(record.data()));
        }
        qCDebug(lcRecent).noquote() << "🎬" << newest.size() << "recent" << type << "episodes of" << records.size();
        co_return co_await MediaEnrichmentService::instance().enrichMediaListWithTMDbImages(newest);
    } catch (...) {
        qCCritical(lcRecent).noquote() << "❌ recent" << type << "episodes could not be read:"
                                       << AsyncValue<int>::textOf(std::current_exception());
        co_return QList<Media>{};
    }
}

QCoro::Task<QList<Media>> recentSeries(ProviderRef)
{
    return recentEpisodes(QStringLiteral("serie"));
}

QCoro::Task<QList<Media>> recentAnime(ProviderRef)
{
    return recentEpisodes(QStringLiteral("anime"));
}

const ProviderOptions perUser{false, true};

} // namespace

const Provider<RecentEpisodesHolder> recentSeriesEpisodesProvider(
    QStringLiteral("recentSeriesEpisodesProvider"),
    [](ProviderRef ref) { return new RecentEpisodesHolder(std::move(ref), &recentSeries); }, perUser);

const Provider<RecentEpisodesHolder> recentAnimeEpisodesProvider(
    QStringLiteral("recentAnimeEpisodesProvider"),
    [](ProviderRef ref) { return new RecentEpisodesHolder(std::move(ref), &recentAnime); }, perUser);
