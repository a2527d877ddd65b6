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
        const auto &artwork = MediaEnrichmentService::instance();
        QList<Media> newest;
        for (const auto &record : records) {
            if (newest.size() == RecentEpisodes::limit)
                break;
            newest.append(artwork.withKnownArtwork(Media::fromJson(record.data())));
        }
        qCDebug(lcRecent).noquote() << newest.size() << "recent" << type << "episodes of" << records.size();
        co_return newest;
    } catch (...) {
        qCCritical(lcRecent).noquote() << "recent" << type << "episodes could not be read:"
                                       << AsyncValue<int>::textOf(std::current_exception());
        co_return QList<Media>{};
    }
}

const ProviderOptions perUser{false, true};

} // namespace

RecentEpisodesHolder::RecentEpisodesHolder(ProviderRef, QString type)
    : StateNotifier(AsyncValue<QList<Media>>::loading())
    , m_type(std::move(type))
{
    connect(&m_artwork, &ArtworkPass::arrived, this, [this](const QList<qsizetype> &positions) {
        if (!isActive())
            return;
        ArtworkPass::applyKnownArtwork(m_rows, positions);
        setState(AsyncValue<QList<Media>>::data(m_rows));
    });
    load();
}

QCoro::Task<void> RecentEpisodesHolder::load()
{
    QPointer<RecentEpisodesHolder> self(this);
    QList<Media> rows = co_await recentEpisodes(m_type);
    if (!stillActive(self))
        co_return;
    self->m_rows = std::move(rows);
    self->setState(AsyncValue<QList<Media>>::data(self->m_rows));
    self->m_artwork.start(self->m_rows, self->m_rows);
}

const Provider<RecentEpisodesHolder> recentSeriesEpisodesProvider(QStringLiteral("recentSeriesEpisodesProvider"),
    [](ProviderRef ref) { return new RecentEpisodesHolder(std::move(ref), QStringLiteral("serie")); }, perUser);

const Provider<RecentEpisodesHolder> recentAnimeEpisodesProvider(QStringLiteral("recentAnimeEpisodesProvider"),
    [](ProviderRef ref) { return new RecentEpisodesHolder(std::move(ref), QStringLiteral("anime")); }, perUser);
