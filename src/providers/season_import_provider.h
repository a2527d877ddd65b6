#pragma once

#include "services/debrid_service.h"
#include "services/season_torrent_service.h"
#include "state/provider_container.h"

#include <QString>

#include <optional>

// The key of one season import. Every params object is a key of its own, even when its values
// equal another's: each import the season screen starts gets a fresh state. Copies of one
// object are the same key.
class AddTorrentParams
{
public:
    AddTorrentParams(
        QString seriesId, int seasonNumber, QString seriesTitle, std::optional<QString> tmdbId = std::nullopt);

    const QString &seriesId() const { return m_seriesId; }
    int seasonNumber() const { return m_seasonNumber; }
    const QString &seriesTitle() const { return m_seriesTitle; }
    const std::optional<QString> &tmdbId() const { return m_tmdbId; }

    // What tells this params object from every other one.
    quint64 identity() const { return m_identity; }

private:
    QString m_seriesId;
    int m_seasonNumber;
    QString m_seriesTitle;
    std::optional<QString> m_tmdbId;
    quint64 m_identity;
};

struct AddTorrentState {
    bool isLoading = false;
    std::optional<QString> error;
    bool isSuccess = false;
    std::optional<QString> successMessage;
    int episodesUpdated = 0;

    // Each value left out keeps the current one.
    AddTorrentState copyWith(bool loading, std::optional<int> episodesUpdated = std::nullopt,
        std::optional<QString> error = std::nullopt, std::optional<bool> isSuccess = std::nullopt,
        std::optional<QString> successMessage = std::nullopt) const;

    bool operator==(const AddTorrentState &) const = default;
};

// One season import from a magnet link or a .torrent file; its state carries its own loading
// flag and error text.
class AddTorrentNotifier : public StateNotifier<AddTorrentState>
{
    Q_OBJECT

public:
    // The service belongs to the application scope, which outlives the notifier.
    AddTorrentNotifier(SeasonTorrentService *service, AddTorrentParams params);

    const AddTorrentParams &params() const { return m_params; }

    // Never raise; the outcome is in the state when they end.
    QCoro::Task<void> addMagnetLink(QString magnet);
    QCoro::Task<void> addTorrentFile(PickedFile file);

private:
    QCoro::Task<void> run(std::optional<QString> magnet, std::optional<PickedFile> file, QString unknownError);

    SeasonTorrentService *m_service;
    AddTorrentParams m_params;
};

// The season-import service of the application scope.
extern const Provider<ServiceHolder<SeasonTorrentService>> seasonTorrentServiceProvider;
extern const FamilyProvider<AddTorrentNotifier, AddTorrentParams> addTorrentStateProvider;
