#include "season_import_provider.h"

#include "services/series/series_common.h"
#include "utils/logging.h"

ZERLITH_LOGGER(lcImportState, "season_import_state")

namespace {

quint64 nextIdentity()
{
    static quint64 last = 0;
    return ++last;
}

QString successText(int count, const std::optional<QString> &torrentName)
{
    if (!torrentName)
        return QString::number(count) + QStringLiteral(" épisode(s) ajouté(s) avec succès");
    return QString::number(count) + QStringLiteral(" épisode(s) ajouté(s) depuis \"") + *torrentName + QLatin1Char('"');
}

} // namespace

const Provider<ServiceHolder<SeasonTorrentService>> seasonTorrentServiceProvider(
    QStringLiteral("seasonTorrentServiceProvider"),
    [](ProviderRef) { return new ServiceHolder<SeasonTorrentService>(std::make_unique<SeasonTorrentService>()); });

const FamilyProvider<AddTorrentNotifier, AddTorrentParams> addTorrentStateProvider(
    QStringLiteral("addTorrentStateProvider"),
    [](ProviderRef ref, const AddTorrentParams &params) {
        return new AddTorrentNotifier(ref.read(seasonTorrentServiceProvider)->service(), params);
    },
    [](const AddTorrentParams &params) { return QStringLiteral("#") + QString::number(params.identity()); },
    ProviderOptions{false, true});

AddTorrentParams::AddTorrentParams(
    QString seriesId, int seasonNumber, QString seriesTitle, std::optional<QString> tmdbId)
    : m_seriesId(std::move(seriesId))
    , m_seasonNumber(seasonNumber)
    , m_seriesTitle(std::move(seriesTitle))
    , m_tmdbId(std::move(tmdbId))
    , m_identity(nextIdentity())
{
}

AddTorrentState AddTorrentState::copyWith(bool loading, std::optional<int> updated, std::optional<QString> errorText,
    std::optional<bool> success, std::optional<QString> message) const
{
    AddTorrentState copy = *this;
    copy.isLoading = loading;
    if (updated)
        copy.episodesUpdated = *updated;
    if (errorText)
        copy.error = std::move(errorText);
    if (success)
        copy.isSuccess = *success;
    if (message)
        copy.successMessage = std::move(message);
    return copy;
}

AddTorrentNotifier::AddTorrentNotifier(SeasonTorrentService *service, AddTorrentParams params)
    : m_service(service)
    , m_params(std::move(params))
{
}

QCoro::Task<void> AddTorrentNotifier::addMagnetLink(QString magnet)
{
    co_await run(std::move(magnet), std::nullopt, QStringLiteral("Erreur inconnue lors de l'ajout du magnet"));
}

QCoro::Task<void> AddTorrentNotifier::addTorrentFile(PickedFile file)
{
    co_await run(std::nullopt, std::move(file), QStringLiteral("Erreur inconnue lors de l'ajout du fichier torrent"));
}

QCoro::Task<void> AddTorrentNotifier::run(
    std::optional<QString> magnet, std::optional<PickedFile> file, QString unknownError)
{
    QPointer<AddTorrentNotifier> self(this);
    SeasonTorrentService *service = m_service;
    const AddTorrentParams params = m_params;
    setState(state().copyWith(true, std::nullopt, std::nullopt, false));

    std::optional<TorrentAdditionResult> result;
    std::exception_ptr failure;
    try {
        result = co_await service->addTorrentToSeason(
            params.seasonNumber(), params.seriesId(), params.tmdbId(), std::move(magnet), std::move(file));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!stillActive(self))
        co_return;
    if (failure) {
        const QString cause = SeriesData::causeText(failure);
        qCWarning(lcImportState).noquote() << "season import raised:" << cause;
        self->setState(self->state().copyWith(false, std::nullopt, QStringLiteral("Erreur: ") + cause));
        co_return;
    }
    if (result->success) {
        self->setState(self->state().copyWith(
            false, result->episodesAdded, std::nullopt, true, successText(result->episodesAdded, result->torrentName)));
        co_return;
    }
    self->setState(self->state().copyWith(false, std::nullopt, result->error.value_or(unknownError)));
}
