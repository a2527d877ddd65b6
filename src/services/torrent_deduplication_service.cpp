#include "torrent_deduplication_service.h"

#include "models/torrent_hash.h"
#include "services/http/torrent_part.h"
#include "services/pocketbase/pb_filter.h"
#include "services/pocketbase/pocketbase_service.h"
#include "services/torrent_hash_service.h"
#include "utils/error_text.h"
#include "utils/logging.h"
#include "utils/torrent_file.h"

ZERLITH_LOGGER(lcDeduplication, "torrent_deduplication")

namespace {

const QString torrentHashes = QStringLiteral("torrent_hashes");
const QString media = QStringLiteral("media");

TorrentDeduplicationResult failure(const QString &error)
{
    return TorrentDeduplicationResult{false, error, std::nullopt};
}

} // namespace

TorrentDeduplicationService::TorrentDeduplicationService(PocketBaseService &backend)
    : m_backend(&backend)
{
}

QCoro::Task<TorrentDeduplicationResult> TorrentDeduplicationService::processMediaTorrent(
    QString mediaId, QString torrentFile, QString ownerId)
{
    // Nothing of this object is read once the work waits: the service may go before it ends.
    return deduplicate(m_backend, std::move(mediaId), std::move(torrentFile), std::move(ownerId));
}

QCoro::Task<TorrentDeduplicationResult> TorrentDeduplicationService::deduplicate(
    PocketBaseService *backend, QString mediaId, QString torrentFile, QString ownerId)
{
    try {
        const QUrl address = backend->mediaFileUrl(mediaId, torrentFile);
        const auto hash = co_await TorrentHashService::calculateInfoHashFromUrl(address);
        if (!hash) {
            qCCritical(lcDeduplication).noquote() << "no info hash for the torrent of record" << mediaId;
            co_return failure(QStringLiteral("Failed to calculate torrent info hash"));
        }
        qCDebug(lcDeduplication).noquote() << "record" << mediaId << "has torrent" << *hash;

        const auto existing = co_await findFirstRow(backend, *hash);
        if (existing) {
            co_await incrementUsageCount(backend, existing->id());
        } else {
            const bool created = co_await createNewTorrentHash(backend, mediaId, *hash, ownerId);
            if (!created)
                co_return failure(QStringLiteral("Failed to create torrent hash entry"));
        }
        co_await updateMediaInfoHash(backend, mediaId, *hash);
        co_return TorrentDeduplicationResult{true, std::nullopt, *hash};
    } catch (const std::exception &e) {
        qCCritical(lcDeduplication).noquote() << "the shared torrent row failed:" << e.what();
        co_return failure(errorText(e));
    } catch (...) {
        qCCritical(lcDeduplication) << "the shared torrent row failed";
        co_return failure(QStringLiteral("Unknown error"));
    }
}

QCoro::Task<std::optional<RecordModel>> TorrentDeduplicationService::findFirstRow(
    PocketBaseService *backend, QString infoHash)
{
    ListOptions options;
    options.filter = pbFilter(QStringLiteral("info_hash = {:hash}"), {{QStringLiteral("hash"), infoHash}});
    // Rows made side by side by two users share a hash; every lookup settles on the oldest.
    options.sort = QStringLiteral("created,id");
    options.skipTotal = true;
    const ResultList found = co_await backend->pb().collection(torrentHashes).getList(1, 1, options);
    if (found.items.isEmpty())
        co_return std::nullopt;
    co_return found.items.first();
}

QCoro::Task<bool> TorrentDeduplicationService::createNewTorrentHash(
    PocketBaseService *backend, QString mediaId, QString infoHash, QString ownerId)
{
    try {
        const RecordModel record = co_await backend->pb().collection(media).getOne(mediaId);
        const QString fileName = record.getStringValue(QStringLiteral("torrent_file"));
        if (fileName.isEmpty()) {
            qCCritical(lcDeduplication).noquote() << "record" << mediaId << "has no stored torrent any more";
            co_return false;
        }
        const auto bytes = co_await TorrentHashService::download(backend->mediaFileUrl(mediaId, fileName));
        if (!bytes) {
            qCCritical(lcDeduplication).noquote() << "the torrent of record" << mediaId << "could not be read";
            co_return false;
        }
        // The row's file is public: only a torrent goes there.
        if (const QString problem = TorrentFile::problem(*bytes); !problem.isEmpty()) {
            qCCritical(lcDeduplication).noquote() << "the stored file of record" << mediaId << "is refused:" << problem;
            co_return false;
        }
        QJsonObject fields;
        fields.insert(QStringLiteral("info_hash"), infoHash);
        fields.insert(QStringLiteral("shared_status"), QStringLiteral("processing"));
        fields.insert(QStringLiteral("first_uploader"), ownerId);
        fields.insert(QStringLiteral("usage_count"), 1);
        QList<FilePart> files;
        files.append(Http::torrentPart(QStringLiteral("original_torrent_file"), fileName, *bytes));
        const RecordModel row = co_await backend->pb().collection(torrentHashes).create(fields, files);
        qCDebug(lcDeduplication).noquote() << "shared row" << row.id() << "made for" << infoHash;
        co_return true;
    } catch (const std::exception &e) {
        qCCritical(lcDeduplication).noquote() << "the shared row could not be made:" << e.what();
    } catch (...) {
        qCCritical(lcDeduplication) << "the shared row could not be made";
    }
    co_return false;
}

QCoro::Task<void> TorrentDeduplicationService::incrementUsageCount(PocketBaseService *backend, QString rowId)
{
    const RecordModel stored = co_await backend->pb().collection(torrentHashes).getOne(rowId);
    const TorrentHash row = TorrentHash::fromJson(stored.data());
    const qint64 count = row.nextUsageCount();
    if (count <= row.usageCount) {
        qCDebug(lcDeduplication).noquote() << "shared row" << rowId << "counts all the uses it can";
        co_return;
    }
    QJsonObject fields;
    fields.insert(QStringLiteral("usage_count"), count);
    co_await backend->pb().collection(torrentHashes).update(rowId, fields);
    qCDebug(lcDeduplication).noquote() << "shared row" << rowId << "now counts" << count << "uses";
}

QCoro::Task<void> TorrentDeduplicationService::updateMediaInfoHash(
    PocketBaseService *backend, QString mediaId, QString infoHash)
{
    try {
        QJsonObject fields;
        fields.insert(QStringLiteral("torrent_info_hash"), infoHash);
        co_await backend->pb().collection(media).update(mediaId, fields);
    } catch (const std::exception &e) {
        qCCritical(lcDeduplication).noquote()
            << "the info hash of record" << mediaId << "was not written:" << e.what();
    } catch (...) {
        qCCritical(lcDeduplication).noquote() << "the info hash of record" << mediaId << "was not written";
    }
}

QCoro::Task<bool> TorrentDeduplicationService::updateSharedTorrentStatus(
    QString infoHash, QString status, std::optional<QString> debridServiceId, std::optional<QString> fileName)
{
    PocketBaseService *backend = m_backend;
    try {
        const auto row = co_await findFirstRow(backend, infoHash);
        if (!row) {
            qCDebug(lcDeduplication).noquote() << "no shared row for" << infoHash << "- status not set";
            co_return true;
        }
        const TorrentHash shared = TorrentHash::fromJson(row->data());
        if (shared.firstUploader != backend->pb().authStore().model().id()) {
            qCDebug(lcDeduplication).noquote()
                << "shared row" << row->id() << "is another user's: status not set";
            co_return true;
        }
        // Its maker's later job for another file of the torrent (another episode of a pack) must
        // not take a ready link away from everyone who reuses it.
        if (shared.sharedStatus == QLatin1String("ready")) {
            qCDebug(lcDeduplication).noquote() << "shared row" << row->id() << "is ready: it keeps its link";
            co_return true;
        }
        QJsonObject fields;
        fields.insert(QStringLiteral("shared_status"), status);
        if (debridServiceId)
            fields.insert(QStringLiteral("shared_debrid_service_id"), *debridServiceId);
        if (fileName)
            fields.insert(QStringLiteral("shared_file_name"), *fileName);
        co_await backend->pb().collection(torrentHashes).update(row->id(), fields);
        qCDebug(lcDeduplication).noquote() << "shared row" << row->id() << "is now" << status;
        co_return true;
    } catch (const std::exception &e) {
        qCCritical(lcDeduplication).noquote() << "the shared status was not written:" << e.what();
    } catch (...) {
        qCCritical(lcDeduplication) << "the shared status was not written";
    }
    co_return false;
}
