#pragma once

#include "models/record_model.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class PocketBaseService;

struct TorrentDeduplicationResult {
    bool success = false;
    std::optional<QString> error;
    std::optional<QString> infoHash; // set on success

    bool operator==(const TorrentDeduplicationResult &) const = default;
};

// Keeps one shared `torrent_hashes` row per info hash for the torrents stored on media records:
// counts each record that uses it, remembers who uploaded it first and keeps the first uploader's
// .torrent. Operations never raise; their failures are logged. The service keeps nothing between
// calls, and a call keeps running to its end when the service goes.
class TorrentDeduplicationService
{
public:
    explicit TorrentDeduplicationService(PocketBaseService &backend);

    // Hashes the record's stored torrent, creates the shared row or counts one more use of it,
    // and writes the hash into the record's `torrent_info_hash`.
    QCoro::Task<TorrentDeduplicationResult> processMediaTorrent(QString mediaId, QString torrentFile, QString ownerId);

    // Sets the status (and the job id or link, when given, with the name of the file a ready link
    // leads to) of the first row of the hash; nothing when there is no row, when the row is
    // another user's (only the user who made a row sets its state) or when it is ready already (a
    // ready row keeps its link). False when the row could not be read or written.
    QCoro::Task<bool> updateSharedTorrentStatus(QString infoHash, QString status,
        std::optional<QString> debridServiceId = std::nullopt, std::optional<QString> fileName = std::nullopt);

    // The first row of the hash, the oldest one; none when there is none. Raises what the backend
    // raises.
    static QCoro::Task<std::optional<RecordModel>> findFirstRow(PocketBaseService *backend, QString infoHash);

private:
    static QCoro::Task<TorrentDeduplicationResult> deduplicate(
        PocketBaseService *backend, QString mediaId, QString torrentFile, QString ownerId);
    static QCoro::Task<bool> createNewTorrentHash(
        PocketBaseService *backend, QString mediaId, QString infoHash, QString ownerId);
    static QCoro::Task<void> incrementUsageCount(PocketBaseService *backend, QString rowId);
    static QCoro::Task<void> updateMediaInfoHash(PocketBaseService *backend, QString mediaId, QString infoHash);

    PocketBaseService *m_backend;
};
