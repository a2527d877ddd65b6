/*
 * Backs the season screen. Once a series record and a season number are both set and the state is
 * attached to a container, it watches the series' seasons holder, then the episodes holder of the
 * season's id. It folds both into the header, the EpisodeListModel and a Loading/Error/Empty/Data
 * status. Holder changes are merged into one queued refresh() per event-loop turn. Card actions go
 * to EpisodeActions. Failed episodes are processed again through MediaProcessingServiceHelper with
 * this screen's ProcessingScreenContext, and season-pack imports go through the add-torrent
 * notifier. Both coroutines hold the screen only through QPointer and check it again after each
 * await.
 */
#include "season_detail_screen_state.h"

#include "providers/season_import_provider.h"
#include "services/pocketbase/pocketbase_service.h"
#include "utils/logging.h"
#include "widgets/episodes/episode_actions.h"
#include "utils/season_detail/network_image.h"
#include "widgets/media/media_display.h"

ZERLITH_LOGGER(lcSeasonScreen, "season_detail_screen")

SeasonDetailScreenState::SeasonDetailScreenState(QObject *parent)
    : ScreenState(parent)
    , m_episodes(new EpisodeListModel(this))
    , m_context(new ProcessingScreenContext(this))
{
}

SeasonDetailScreenState::~SeasonDetailScreenState()
{
    // A dialog still open is answered "no"; the page's QML is going too.
    if (m_context) {
        // With signals blocked, close() emits no askingChanged or confirmationWithdrawn into QML
        // that is being torn down; a waiting confirm() still resumes with "no".
        m_context->blockSignals(true);
        m_context->close();
    }
}

void SeasonDetailScreenState::close()
{
    if (m_context)
        m_context->close();
}

QVariant SeasonDetailScreenState::seriesValue() const
{
    return m_series ? QVariant::fromValue(*m_series) : QVariant();
}

void SeasonDetailScreenState::setSeriesValue(const QVariant &value)
{
    // An invalid QVariant is ignored without a word; a valid value that MediaDisplay cannot read
    // is only warned about, and the current series stays.
    if (const auto series = MediaDisplay::fromVariant(value))
        setSeries(*series);
    else if (value.isValid())
        qCWarning(lcSeasonScreen) << "the season screen needs the series record";
}

void SeasonDetailScreenState::setSeries(const Media &series)
{
    // A series with the same id starts no new watch and keeps the record already held, even when
    // the new copy's fields differ.
    if (m_series && m_series->id() == series.id())
        return;
    m_series = series;
    watchHolders();
}

void SeasonDetailScreenState::setSeasonNumber(int number)
{
    if (number == m_seasonNumber)
        return;
    m_seasonNumber = number;
    watchHolders();
}

Season SeasonDetailScreenState::season() const
{
    // Without a known season, one is built from the number, with the series id empty when no
    // series is set. Number 0 is special, and the id and title are derived from series id and
    // number, so the episodes can be watched before the seasons list has loaded.
    if (m_knownSeason)
        return *m_knownSeason;
    const QString seriesId = m_series ? m_series->id() : QString();
    Season::Fields f;
    f.id = Season::derivedId(seriesId, m_seasonNumber);
    f.title = Season::derivedTitle(m_seasonNumber);
    f.seasonNumber = m_seasonNumber;
    f.isSpecial = m_seasonNumber == 0;
    f.seriesId = seriesId;
    return Season(std::move(f));
}

QString SeasonDetailScreenState::barTitle() const
{
    return seriesTitle() + QStringLiteral(" - ") + seasonTitle();
}

QString SeasonDetailScreenState::seriesTitle() const
{
    return m_series ? m_series->title() : QString();
}

QString SeasonDetailScreenState::seasonTitle() const
{
    return season().displayTitle();
}

QString SeasonDetailScreenState::seasonYear() const
{
    return season().year().value_or(QString());
}

QString SeasonDetailScreenState::seasonOverview() const
{
    return season().overview().value_or(QString());
}

QString SeasonDetailScreenState::seasonPosterUrl() const
{
    return NetworkImage::address(season().posterImage());
}

void SeasonDetailScreenState::attach()
{
    watchHolders();
}

void SeasonDetailScreenState::watchHolders()
{
    // Emitted first, so the header follows the new series or number even when watching cannot
    // start yet.
    Q_EMIT seasonChanged();
    // -1 is the unset default; 0 is a real season.
    if (!container() || !m_series || m_seasonNumber < 0)
        return;
    qCDebug(lcSeasonScreen).noquote() << "season" << m_seasonNumber << "of" << m_series->id();
    m_seasons = container()->watch(seasonsProvider(m_series->id()));
    connect(m_seasons.watch(), &ProviderWatch::changed, this, &SeasonDetailScreenState::scheduleRefresh);
    // Cleared so that refresh() watches the episodes holder again for the new series, even when
    // the season id has not changed.
    m_watchedSeasonId.clear();
    refresh();
}

// Invalidations arrive in bursts (marking reloads the list, then the screen does): reading once
// after the turn makes each holder once.
void SeasonDetailScreenState::scheduleRefresh()
{
    // Several changed signals in one turn set the flag once and queue a single refresh.
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QMetaObject::invokeMethod(this, &SeasonDetailScreenState::refresh, Qt::QueuedConnection);
}

void SeasonDetailScreenState::refresh()
{
    // Cleared first, so a change that arrives during this refresh queues another one.
    m_refreshQueued = false;
    if (!m_seasons)
        return;

    std::optional<Season> known;
    const auto &seasons = m_seasons->state();
    if (seasons.hasValue()) {
        // There is no break, so when two seasons share the number the last one is kept.
        for (const Season &season : seasons.value())
            if (season.seasonNumber() == m_seasonNumber)
                known = season;
    }
    // Only presence, id and poster image count as a change, so a reloaded list with equal ones
    // emits nothing for the header.
    if (known.has_value() != m_knownSeason.has_value()
        || (known && known->fields().posterImage != m_knownSeason->fields().posterImage)
        || (known && known->id() != m_knownSeason->id())) {
        m_knownSeason = known;
        Q_EMIT seasonChanged();
    }

    // The known season's id can differ from the derived one, so the episodes holder moves from the
    // derived id to the real one once the seasons list loads.
    const QString seasonId = season().id();
    if (seasonId != m_watchedSeasonId) {
        m_watchedSeasonId = seasonId;
        m_episodesHolder = container()->watch(episodesProvider(seasonId));
        connect(m_episodesHolder.watch(), &ProviderWatch::changed, this, &SeasonDetailScreenState::scheduleRefresh);
    }

    const auto &episodes = m_episodesHolder->state();
    m_errorText.clear();
    // Loading and Error leave the model's previous episodes in place; only loaded data replaces
    // them, and an empty list reads as Empty.
    if (episodes.isLoading()) {
        m_status = Status::Loading;
    } else if (episodes.hasError()) {
        m_status = Status::Error;
        m_errorText = QStringLiteral("Erreur: ") + episodes.errorText();
    } else {
        m_episodes->setEpisodes(episodes.value());
        m_status = episodes.value().isEmpty() ? Status::Empty : Status::Data;
    }
    Q_EMIT episodesChanged();
}

void SeasonDetailScreenState::reload()
{
    // Only the episodes holder is invalidated; the seasons list keeps its value.
    if (container() && m_series)
        container()->invalidate(episodesProvider(season().id()));
}

std::optional<Episode> SeasonDetailScreenState::episodeAt(int row) const
{
    const auto &list = m_episodes->episodes();
    // A row outside the model's list, such as a stale index from QML, gives nothing, and callers
    // return.
    if (row < 0 || row >= list.size())
        return std::nullopt;
    return list.at(row);
}

void SeasonDetailScreenState::playEpisode(int row)
{
    const auto episode = episodeAt(row);
    if (!episode || !m_series)
        return;
    // A failed episode that can be processed again goes to the processing prompt instead of
    // playing; a failed one that cannot falls through to canPlay.
    if (episode->status() == EpisodeStatus::error && EpisodeActions::canProcessAgain(*episode)) {
        processEpisodeAgain(QPointer<SeasonDetailScreenState>(this), episode->id());
        return;
    }
    if (!episode->canPlay())
        return;
    if (const auto media = EpisodeActions::playEpisode(*episode, *m_series))
        Q_EMIT playRequested(QVariant::fromValue(*media));
    else
        Q_EMIT episodeNotAvailable(episode->displayTitle());
}

void SeasonDetailScreenState::handleEpisodeAction(int row, const QString &action)
{
    const auto episode = episodeAt(row);
    if (!episode)
        return;
    if (action == EpisodeActions::markWatched) {
        // Runs on by itself; the list is read again when the write has ended.
        EpisodeActions::handleEpisodeAction(container(), *episode, season(), action);
    } else if (action == EpisodeActions::downloadInfo) {
        const auto info = EpisodeActions::downloadInfoOf(*episode);
        Q_EMIT downloadInfoRequested(
            info.title, info.status, info.debridId.value_or(QString()), info.magnet.value_or(QString()));
    } else if (action == EpisodeActions::processAgain) {
        if (EpisodeActions::canProcessAgain(*episode))
            processEpisodeAgain(QPointer<SeasonDetailScreenState>(this), episode->id());
    } else {
        qCWarning(lcSeasonScreen).noquote() << "unknown episode action" << action;
    }
}

QCoro::Task<void> SeasonDetailScreenState::processEpisodeAgain(QPointer<SeasonDetailScreenState> self, QString mediaId)
{
    // Scope, context and season id are taken before the await. Afterwards only the scope is
    // checked, so the episodes are reloaded even when the screen has gone.
    if (!self || !self->container())
        co_return;
    const QPointer<ProviderContainer> scope = self->container();
    const QPointer<ProcessingScreenContext> context = self->m_context;
    const QString seasonId = self->season().id();
    // The card holds the episode as the list shows it; the run needs the record itself.
    co_await MediaProcessingServiceHelper::processStoredRecord(context, scope, mediaId);
    if (scope)
        scope->invalidate(episodesProvider(seasonId));
}

void SeasonDetailScreenState::connectAddTorrentModal(AddTorrentModalState *modal)
{
    if (!modal)
        return;
    // Weak pointers in the callbacks: either the dialog or the screen may go while an import runs.
    const QPointer<SeasonDetailScreenState> self(this);
    const QPointer<AddTorrentModalState> dialog(modal);
    modal->setCallbacks(
        [self, dialog](QString magnet) { return importPack(self, dialog, std::move(magnet), std::nullopt); },
        [self, dialog](PickedFile file) { return importPack(self, dialog, std::nullopt, std::move(file)); });
}

QCoro::Task<void> SeasonDetailScreenState::importPack(QPointer<SeasonDetailScreenState> self,
    QPointer<AddTorrentModalState> dialog, std::optional<QString> magnet, std::optional<PickedFile> file)
{
    if (!self || !self->container() || !self->m_series)
        co_return;
    const QPointer<ProviderContainer> container = self->container();
    const Media series = *self->m_series;
    const Season season = self->season();
    // A new params object for every import: its state is its own.
    const AddTorrentParams params(series.id(), season.seasonNumber(), series.title(), series.tmdbId());
    // Held weakly, so that after the await a notifier the container dropped is caught by the check
    // below.
    const QPointer<AddTorrentNotifier> notifier = container->read(addTorrentStateProvider(params));
    if (magnet)
        co_await notifier->addMagnetLink(*magnet);
    else if (file)
        co_await notifier->addTorrentFile(*file);
    if (!notifier)
        co_return;
    const AddTorrentState state = notifier->state();

    // Dialog closed, screen gone or container gone: the outcome is only logged, with no snack bar
    // and no reload.
    if (!dialog || !dialog->isShown() || !self || !container) {
        qCDebug(lcSeasonScreen) << "the import ended after its dialog was closed";
        co_return;
    }
    if (state.isSuccess) {
        Q_EMIT self->snackBar(state.successMessage.value_or(QStringLiteral("Torrent ajouté avec succès")), true);
        container->invalidate(episodesProvider(season.id()));
    } else if (state.error && !state.error->isEmpty()) {
        Q_EMIT self->snackBar(*state.error, false);
    }
}
