#include "episode_actions.h"

#include "providers/series_provider.h"
#include "services/pocketbase/pocketbase_client.h"
#include "services/pocketbase/pocketbase_service.h"
#include "state/provider_container.h"
#include "utils/logging.h"

ZERLITH_LOGGER(lcEpisodeActions, "episode_actions")

namespace {

constexpr qsizetype magnetPreviewLength = 50;

bool hasText(const std::optional<QString> &value)
{
    return value && !value->isEmpty();
}

} // namespace

std::optional<Media> EpisodeActions::playEpisode(const Episode &episode, const Media &series)
{
    if (!hasText(episode.debridServiceId())) {
        qCDebug(lcEpisodeActions).noquote() << "episode" << episode.id() << "has no debrid id";
        return std::nullopt;
    }
    qCDebug(lcEpisodeActions).noquote() << "playing episode" << episode.id();
    return transientMedia(episode, series, currentOwner());
}

Media EpisodeActions::transientMedia(const Episode &episode, const Media &series, const QString &owner)
{
    Media::Fields f;
    f.id = episode.id();
    f.title = series.title() + QStringLiteral(" - ") + episode.displayTitle();
    f.posterImage = episode.thumbnailImage();
    f.overview = episode.overview();
    f.imdbRating = episode.rating();
    f.runtime = episode.runtime();
    f.debridServiceId = episode.debridServiceId();
    f.status = episode.status() == EpisodeStatus::ready ? QStringLiteral("ready") : QStringLiteral("processing");
    f.owner = owner;
    f.type = QStringLiteral("episode");
    f.created = episode.created();
    f.updated = episode.updated();
    return Media(std::move(f));
}

QString EpisodeActions::currentOwner()
{
    const AuthStore &auth = PocketBaseService::instance().pb().authStore();
    if (!auth.isValid())
        return QStringLiteral("unknown_user");
    return auth.model().id();
}

QCoro::Task<void> EpisodeActions::handleEpisodeAction(
    QPointer<ProviderContainer> container, Episode episode, Season season, QString action)
{
    if (action != markWatched || !container)
        co_return;
    // A fresh holder each time: one whose earlier marking failed would refuse every later one.
    container->invalidate(episodeNotifierProvider(episode.id()));
    EpisodeNotifier *notifier = container->read(episodeNotifierProvider(episode.id()));
    qCDebug(lcEpisodeActions).noquote() << "episode" << episode.id()
                                        << (episode.watched() ? "not watched" : "watched");
    if (episode.watched())
        co_await notifier->markAsUnwatched();
    else
        co_await notifier->markAsWatched();
    if (container)
        container->invalidate(episodesProvider(season.id()));
}

bool EpisodeActions::canProcessAgain(const Episode &episode)
{
    const bool failedOrReady = episode.status() == EpisodeStatus::error || episode.status() == EpisodeStatus::ready;
    return failedOrReady && (hasText(episode.magnetLink()) || hasText(episode.torrentFile()));
}

QString EpisodeActions::processAgainLabel(const Episode &episode)
{
    return canProcessAgain(episode) ? QStringLiteral("Traiter à nouveau") : QString();
}

QString EpisodeActions::markWatchedLabel(const Episode &episode)
{
    return episode.watched() ? QStringLiteral("Marquer comme non vu") : QStringLiteral("Marquer comme vu");
}

EpisodeActions::DownloadInfo EpisodeActions::downloadInfoOf(const Episode &episode)
{
    DownloadInfo info;
    info.title = episode.displayTitle();
    info.status = episodeStatusWireText(episode.status());
    info.debridId = episode.debridServiceId();
    if (episode.magnetLink())
        info.magnet = episode.magnetLink()->left(magnetPreviewLength) + QStringLiteral("...");
    return info;
}

QString EpisodeActions::statusText(EpisodeStatus status)
{
    switch (status) {
    case EpisodeStatus::processing:
        return QStringLiteral("En cours");
    case EpisodeStatus::ready:
        return QStringLiteral("Prêt");
    case EpisodeStatus::error:
        return QStringLiteral("Erreur");
    case EpisodeStatus::notAvailable:
        break;
    }
    return QStringLiteral("Non disponible");
}
