#include "media_processing_service.h"

#include "app/app_config.h"
#include "app/timings.h"
#include "models/media_status.h"
#include "models/torrent_hash.h"
#include "services/debrid_links.h"
#include "services/pocketbase/pocketbase_service.h"
#include "services/torrent_deduplication_service.h"
#include "services/torrent_files.h"
#include "services/torrent_hash_service.h"
#include "services/unified_debrid_service.h"
#include "utils/logging.h"
#include "utils/magnet_link.h"
#include "utils/web_address.h"

#include <QCoroTimer>
#include <QSet>

ZERLITH_LOGGER(lcProcessing, "media_processing")

// What a run and its monitor share. Each holds it by a shared pointer, so it lives until the last
// of them ends, whatever becomes of the service that started them.
class MediaProcessingService::Pipeline
{
public:
    Pipeline()
        : m_backend(&PocketBaseService::instance())
        , m_deduplication(*m_backend)
    {
    }

    PocketBaseService *backend() const { return m_backend; }
    UnifiedDebridService &debrid() { return m_debrid; }
    TorrentDeduplicationService &deduplication() { return m_deduplication; }

private:
    PocketBaseService *m_backend;
    UnifiedDebridService m_debrid;
    TorrentDeduplicationService m_deduplication;
};

namespace {

// The records a run or a monitor of this process works on. Another run of such a record would
// upload or follow the same torrent twice.
QSet<QString> &recordsUnderWay()
{
    static QSet<QString> records;
    return records;
}

// Marks a record as under way for as long as it lives.
class UnderWay
{
public:
    explicit UnderWay(QString mediaId)
        : m_mediaId(std::move(mediaId))
    {
        recordsUnderWay().insert(m_mediaId);
    }
    ~UnderWay() { recordsUnderWay().remove(m_mediaId); }
    UnderWay(const UnderWay &) = delete;
    UnderWay &operator=(const UnderWay &) = delete;

private:
    QString m_mediaId;
};

using Pipeline = MediaProcessingService::Pipeline;
using StatusCallback = MediaProcessingService::StatusCallback;
using FailureCallback = MediaProcessingService::FailureCallback;
using Failure = MediaProcessingService::Failure;

// Whom a run and its monitor tell of each end.
struct Reports {
    StatusCallback onStatusUpdate;
    FailureCallback onFailure;
};

const QString media = QStringLiteral("media");
const QString torrentHashes = QStringLiteral("torrent_hashes");
const QString processing = mediaStatusText(MediaStatus::processing);
const QString ready = mediaStatusText(MediaStatus::ready);
const QString error = mediaStatusText(MediaStatus::error);

bool isBlank(const std::optional<QString> &text)
{
    return !text || text->trimmed().isEmpty();
}

QString signedInUser(PocketBaseService *backend)
{
    return backend->pb().authStore().model().id();
}

// One write of the named fields of a media record; false, logged, when it failed.
QCoro::Task<bool> writeMedia(PocketBaseService *backend, QString mediaId, QJsonObject fields)
{
    try {
        co_await backend->pb().collection(media).update(mediaId, fields);
        co_return true;
    } catch (const std::exception &e) {
        qCDebug(lcProcessing).noquote() << "record" << mediaId << "was not written:" << e.what();
    } catch (...) {
        qCDebug(lcProcessing).noquote() << "record" << mediaId << "was not written";
    }
    co_return false;
}

QCoro::Task<void> updateMediaStatus(PocketBaseService *backend, QString mediaId, QString status)
{
    qCDebug(lcProcessing).noquote() << "record" << mediaId << "is now" << status;
    QJsonObject fields;
    fields.insert(QStringLiteral("status"), status);
    co_await writeMedia(backend, mediaId, fields);
}

// The start of a run: "processing", with no job and no link yet.
QCoro::Task<void> startProcessingRecord(PocketBaseService *backend, QString mediaId)
{
    qCDebug(lcProcessing).noquote() << "record" << mediaId << "is now" << processing;
    QJsonObject fields;
    fields.insert(QStringLiteral("status"), processing);
    fields.insert(QStringLiteral("debrid_service_id"), QString());
    co_await writeMedia(backend, mediaId, fields);
}

QCoro::Task<void> updateMediaDebridId(PocketBaseService *backend, QString mediaId, QString jobId)
{
    QJsonObject fields;
    fields.insert(QStringLiteral("debrid_service_id"), jobId);
    co_await writeMedia(backend, mediaId, fields);
}

// Whether the record now holds its streaming link and is "ready".
QCoro::Task<bool> updateMediaWithStreamingUrl(PocketBaseService *backend, QString mediaId, QString link)
{
    QJsonObject fields;
    fields.insert(QStringLiteral("debrid_service_id"), link);
    fields.insert(QStringLiteral("status"), ready);
    const bool stored = co_await writeMedia(backend, mediaId, fields);
    if (stored)
        qCDebug(lcProcessing).noquote() << "record" << mediaId << "has its streaming link";
    co_return stored;
}

QCoro::Task<void> updateMediaInfoHash(PocketBaseService *backend, QString mediaId, QString infoHash)
{
    QJsonObject fields;
    fields.insert(QStringLiteral("torrent_info_hash"), infoHash);
    co_await writeMedia(backend, mediaId, fields);
}

// The shared row of the hash; none when there is none or it cannot be read.
QCoro::Task<std::optional<TorrentHash>> checkExistingTorrent(PocketBaseService *backend, QString infoHash)
{
    try {
        const auto row = co_await TorrentDeduplicationService::findFirstRow(backend, infoHash);
        if (!row)
            co_return std::nullopt;
        co_return TorrentHash::fromJson(row->data());
    } catch (const std::exception &e) {
        qCDebug(lcProcessing).noquote() << "the shared rows could not be read:" << e.what();
    } catch (...) {
        qCDebug(lcProcessing) << "the shared rows could not be read";
    }
    co_return std::nullopt;
}

// This user's own shared row whose ready link no longer unlocks: it waits for a new job's link.
QCoro::Task<void> giveUpSharedLink(PocketBaseService *backend, QString rowId)
{
    qCDebug(lcProcessing).noquote() << "the link of shared row" << rowId << "is given up";
    QJsonObject fields;
    fields.insert(QStringLiteral("shared_status"), error);
    try {
        co_await backend->pb().collection(torrentHashes).update(rowId, fields);
    } catch (const std::exception &e) {
        qCDebug(lcProcessing).noquote() << "shared row" << rowId << "was not written:" << e.what();
    } catch (...) {
        qCDebug(lcProcessing).noquote() << "shared row" << rowId << "was not written";
    }
}

// A magnet road's row is made or counted only once its upload has given a job. A ready row
// keeps its link: its maker's job for another file of the torrent only counts one more use.
QCoro::Task<void> createOrUpdateTorrentHashForMagnet(
    PocketBaseService *backend, Media item, QString infoHash, QString jobId)
{
    try {
        const auto existing = co_await TorrentDeduplicationService::findFirstRow(backend, infoHash);
        QJsonObject fields;
        if (existing) {
            const TorrentHash row = TorrentHash::fromJson(existing->data());
            // Only the user who made a row sets its job; anyone else counts one more use.
            if (row.firstUploader == signedInUser(backend) && row.sharedStatus != ready) {
                fields.insert(QStringLiteral("shared_status"), processing);
                fields.insert(QStringLiteral("shared_debrid_service_id"), jobId);
            }
            if (row.nextUsageCount() > row.usageCount)
                fields.insert(QStringLiteral("usage_count"), row.nextUsageCount());
            if (!fields.isEmpty())
                co_await backend->pb().collection(torrentHashes).update(existing->id(), fields);
        } else {
            fields.insert(QStringLiteral("shared_status"), processing);
            fields.insert(QStringLiteral("shared_debrid_service_id"), jobId);
            fields.insert(QStringLiteral("info_hash"), infoHash);
            fields.insert(QStringLiteral("original_torrent_file"), QString());
            fields.insert(QStringLiteral("first_uploader"), item.owner());
            fields.insert(QStringLiteral("usage_count"), 1);
            co_await backend->pb().collection(torrentHashes).create(fields);
        }
    } catch (const std::exception &e) {
        qCDebug(lcProcessing).noquote() << "the shared row of the magnet was not written:" << e.what();
        co_return;
    } catch (...) {
        qCDebug(lcProcessing) << "the shared row of the magnet was not written";
        co_return;
    }
    co_await updateMediaInfoHash(backend, item.id(), infoHash);
}

// The job an upload made; no job id when the upload failed, for `failure`.
struct Upload {
    QString jobId;
    bool ready = false; // finished at its upload
    DebridFailure failure = DebridFailure::none;
};

Upload failedUpload(DebridFailure failure)
{
    return Upload{QString(), false, failure};
}

QCoro::Task<Upload> uploadNewTorrent(
    std::shared_ptr<Pipeline> self, UnifiedDebridService debrid, Media item, QString infoHash)
{
    try {
        const QString address = self->backend()
                                    ->mediaFileUrl(item.id(), item.torrentFile().value_or(QString()))
                                    .toString(QUrl::FullyEncoded);
        qCDebug(lcProcessing).noquote() << "uploading the stored torrent of record" << item.id();
        const auto result = co_await debrid.uploadTorrent(address);
        if (!result || !result->success || isBlank(result->id)) {
            const DebridFailure failure = result ? result->failure : DebridFailure::missingKey;
            qCWarning(lcProcessing).noquote()
                << "the torrent upload of record" << item.id() << "gave no job:" << failureName(failure)
                << (result ? result->errorCode.value_or(QString()) : QString());
            co_return failedUpload(failure == DebridFailure::none ? DebridFailure::other : failure);
        }
        const QString jobId = *result->id;
        co_await updateMediaDebridId(self->backend(), item.id(), jobId);
        co_await self->deduplication().updateSharedTorrentStatus(infoHash, processing, jobId);
        co_return Upload{jobId, result->ready};
    } catch (const std::exception &e) {
        qCWarning(lcProcessing).noquote() << "the torrent upload failed:" << e.what();
    } catch (...) {
        qCWarning(lcProcessing) << "the torrent upload failed";
    }
    co_return failedUpload(DebridFailure::other);
}

QCoro::Task<Upload> uploadNewMagnet(
    std::shared_ptr<Pipeline> self, UnifiedDebridService debrid, Media item, QString infoHash)
{
    if (item.magnetLink().value_or(QString()).isEmpty()) {
        qCCritical(lcProcessing).noquote() << "record" << item.id() << "has no magnet link";
        co_return failedUpload(DebridFailure::badLink);
    }
    try {
        qCDebug(lcProcessing).noquote() << "uploading the magnet link of record" << item.id();
        const auto result = co_await debrid.uploadMagnet(*item.magnetLink());
        if (!result.success || isBlank(result.id)) {
            qCWarning(lcProcessing).noquote()
                << "the magnet upload of record" << item.id() << "gave no job:" << failureName(result.failure)
                << result.errorCode.value_or(QString());
            co_return failedUpload(result.failure == DebridFailure::none ? DebridFailure::other : result.failure);
        }
        const QString jobId = *result.id;
        co_await updateMediaDebridId(self->backend(), item.id(), jobId);
        co_await createOrUpdateTorrentHashForMagnet(self->backend(), item, infoHash, jobId);
        co_return Upload{jobId, result.ready};
    } catch (const std::exception &e) {
        qCWarning(lcProcessing).noquote() << "the magnet upload failed:" << e.what();
    } catch (...) {
        qCWarning(lcProcessing) << "the magnet upload failed";
    }
    co_return failedUpload(DebridFailure::other);
}

struct MonitoredJob {
    QString mediaId;
    QString jobId;
    DebridService service;
    QString infoHash;
    // The job came from another record's upload: its shared row tells when it is done, and its
    // failure is not ours to write into that row.
    bool joined = false;
    // Who was signed in at the start. The debrid key and the record belong to that user.
    QString userId;
    // The episode the record is, when it is one: the file it streams carries that code.
    std::optional<EpisodeCode> episode;
    // The upload answer said the job is finished: its first check needs no wait.
    bool readyAtUpload = false;
    bool torrentFile = false; // the record's source is a stored .torrent file
};

// A shared row's ready link that may go into this record: a debrid link, leading to the file
// this record would choose itself.
bool reusableLink(const TorrentHash &row, const std::optional<EpisodeCode> &episode)
{
    return row.sharedStatus == ready && !isBlank(row.sharedDebridServiceId)
        && DebridLinks::isDebridLink(*row.sharedDebridServiceId)
        && TorrentFiles::fitsRecord(row.sharedFileName, episode);
}

// The file the record streams of its torrent, chosen among the files of the record's own stored
// torrent, else of the row's, and only of one whose hash is the torrent's. None for a magnet
// link, with no torrent stored on either side.
QCoro::Task<std::optional<QString>> fileTheRecordStreams(
    PocketBaseService *backend, Media item, TorrentHash row, QString infoHash, std::optional<EpisodeCode> episode)
{
    QUrl address;
    if (!item.torrentFile().value_or(QString()).isEmpty())
        address = backend->mediaFileUrl(item.id(), *item.torrentFile());
    else if (!row.originalTorrentFile.isEmpty())
        address = backend->pb().fileUrl(torrentHashes, row.id, row.originalTorrentFile);
    else
        co_return std::nullopt;
    try {
        const auto bytes = co_await TorrentHashService::download(address);
        if (!bytes)
            co_return std::nullopt;
        const auto hash = TorrentHashService::calculateInfoHashFromBytes(*bytes);
        if (!hash || hash->compare(infoHash, Qt::CaseInsensitive) != 0)
            co_return std::nullopt;
        co_return TorrentFiles::fileToStreamOf(*bytes, episode);
    } catch (const std::exception &e) {
        qCDebug(lcProcessing).noquote() << "the files of the torrent could not be read:" << e.what();
    } catch (...) {
        qCDebug(lcProcessing) << "the files of the torrent could not be read";
    }
    co_return std::nullopt;
}

// Whether the ready link of another user's row may go into this user's record. Its maker chose
// the link and the file name, so they are only a hint until this user's own debrid account
// confirms them: an AllDebrid file link whose unlock with this user's key succeeds and names the
// file the record streams, the one the row names too. An unlock costs one request; nothing is
// asked when the row cannot fit. An Offcloud link never counts: Offcloud names no file for a
// link and knows no owner of it, so nothing could show it is this user's, or the record's file.
QCoro::Task<bool> confirmedForUser(PocketBaseService *backend, UnifiedDebridService debrid, DebridService service,
    Media item, TorrentHash row, QString infoHash, std::optional<EpisodeCode> episode)
{
    const QString link = row.sharedDebridServiceId.value_or(QString());
    if (service != DebridService::alldebrid || !DebridLinks::isAllDebridFileLink(link))
        co_return false;
    const auto streamed = co_await fileTheRecordStreams(backend, item, row, infoHash, episode);
    if (!streamed || *streamed != row.sharedFileName)
        co_return false;
    const auto unlocked = co_await debrid.unlockFile(link, service);
    if (!unlocked) {
        qCDebug(lcProcessing).noquote() << "the link of shared row" << row.id << "does not unlock with this user's key";
        co_return false;
    }
    if (unlocked->filename != *streamed) {
        qCDebug(lcProcessing).noquote() << "the link of shared row" << row.id << "leads to" << unlocked->filename
                                        << "instead of" << *streamed;
        co_return false;
    }
    co_return true;
}

void report(const StatusCallback &onStatusUpdate, const QString &mediaId)
{
    if (onStatusUpdate)
        onStatusUpdate(mediaId);
}

// An end in "error": the record says so, then whoever shows it hears of it, and why. Callers
// pass a named Failure: a temporary in the same expression as a co_await is destroyed twice by
// GCC 12.
QCoro::Task<void> writeFailure(PocketBaseService *backend, Reports reports, Failure failure)
{
    qCWarning(lcProcessing).noquote() << "the processing of record" << failure.mediaId
                                      << "failed:" << failureName(failure.cause)
                                      << (failure.service ? displayName(*failure.service) : QString());
    co_await updateMediaStatus(backend, failure.mediaId, error);
    report(reports.onStatusUpdate, failure.mediaId);
    if (reports.onFailure)
        reports.onFailure(failure);
}

QCoro::Task<void> monitorMagnetStatus(std::shared_ptr<Pipeline> self, MonitoredJob job, Reports reports)
{
    const StatusCallback &onStatusUpdate = reports.onStatusUpdate;
    const UnderWay underWay(job.mediaId);
    PocketBaseService *backend = self->backend();
    const Timings timings = Timings::current();
    const auto userLeft = [backend, &job] {
        if (signedInUser(backend) == job.userId)
            return false;
        qCDebug(lcProcessing).noquote() << "another user is signed in; job" << job.jobId << "is no longer followed";
        return true;
    };

    // A write of the end that fails is made again at the next check: the record's link is
    // reported once it is stored, and a shared row that was not written keeps the loop going.
    bool stored = false;
    bool reported = false;
    bool linkSeen = false;
    // A job that never ends failed as much as one the service calls failed.
    DebridFailure cause = DebridFailure::jobFailed;
    try {
        for (int attempt = 1; attempt <= timings.debridStatusMaxChecks; ++attempt) {
            if (attempt > 1 || !job.readyAtUpload)
                co_await QCoro::sleepFor(timings.debridStatusInterval);
            if (userLeft())
                co_return;
            if (job.joined) {
                const auto row = co_await checkExistingTorrent(backend, job.infoHash);
                if (userLeft())
                    co_return;
                if (row && row->firstUploader == job.userId && reusableLink(*row, job.episode)) {
                    linkSeen = true;
                    if (co_await updateMediaWithStreamingUrl(backend, job.mediaId, *row->sharedDebridServiceId)) {
                        report(onStatusUpdate, job.mediaId);
                        co_return;
                    }
                    continue;
                }
            }

            qCDebug(lcProcessing).noquote() << "check" << attempt << "of job" << job.jobId;
            const auto status = co_await self->debrid().checkMagnetStatus(job.jobId, job.service, job.episode);
            if (userLeft())
                co_return;
            if (!status || status->status == DebridMagnetStatus::processing)
                continue;
            if (status->status == DebridMagnetStatus::error) {
                if (status->failure != DebridFailure::none)
                    cause = status->failure;
                qCWarning(lcProcessing).noquote()
                    << "job" << job.jobId << "of record" << job.mediaId << "failed:" << failureName(cause)
                    << status->errorCode.value_or(QString());
                break;
            }
            if (isBlank(status->link)) {
                qCDebug(lcProcessing).noquote() << "job" << job.jobId << "is ready without a link";
                continue;
            }
            const QString link = *status->link;
            linkSeen = true;
            if (!stored) {
                stored = co_await updateMediaWithStreamingUrl(backend, job.mediaId, link);
                if (!stored)
                    continue;
            }
            const bool shared = job.joined || job.infoHash.isEmpty()
                || co_await self->deduplication().updateSharedTorrentStatus(
                    job.infoHash, ready, link, status->fileName.value_or(QString()));
            // After the first try of the shared row: whoever hears of the link may end the program.
            if (!reported) {
                reported = true;
                report(onStatusUpdate, job.mediaId);
            }
            if (shared)
                co_return;
        }

        if (stored) {
            qCDebug(lcProcessing).noquote() << "the shared row of job" << job.jobId << "keeps its state";
            co_return;
        }
        if (linkSeen) {
            // The job is done, only its link could not be stored: the record stays "processing"
            // with its job, which is followed again when the library next loads.
            qCDebug(lcProcessing).noquote() << "the link of job" << job.jobId << "could not be stored";
            co_return;
        }
        qCWarning(lcProcessing).noquote() << "job" << job.jobId << "failed or took too long";
        const Failure failure{job.mediaId, cause, job.service, job.torrentFile, true};
        co_await writeFailure(backend, reports, failure);
        if (!job.joined && !job.infoHash.isEmpty())
            co_await self->deduplication().updateSharedTorrentStatus(job.infoHash, error);
    } catch (const std::exception &e) {
        qCWarning(lcProcessing).noquote() << "following job" << job.jobId << "failed:" << e.what();
    } catch (...) {
        qCWarning(lcProcessing).noquote() << "following job" << job.jobId << "failed";
    }
}

// The way through processMedia(); false once "error" is written.
QCoro::Task<bool> run(std::shared_ptr<Pipeline> self, Media item, Reports reports)
{
    PocketBaseService *backend = self->backend();
    const QString id = item.id();
    const bool hasFile = !item.torrentFile().value_or(QString()).isEmpty();
    std::optional<UnderWay> underWay(std::in_place, id);
    std::optional<DebridService> service;
    try {
        // One reading of the settings serves the whole run; the monitor reads them at each check.
        const UnifiedDebridService debrid = self->debrid().forOperation(co_await self->debrid().readSettings());
        service = co_await debrid.getPreferredDebridService();
        if (!service) {
            qCWarning(lcProcessing).noquote() << "no debrid service for record" << id;
            const Failure failure{id, DebridFailure::missingKey, std::nullopt, hasFile};
            co_await writeFailure(backend, reports, failure);
            co_return false;
        }
        const bool hasMagnet = !item.magnetLink().value_or(QString()).isEmpty();
        if (!hasFile && !hasMagnet) {
            qCWarning(lcProcessing).noquote() << "record" << id << "has neither a torrent file nor a magnet link";
            const Failure failure{id, DebridFailure::badLink, service, hasFile};
            co_await writeFailure(backend, reports, failure);
            co_return false;
        }
        qCDebug(lcProcessing).noquote() << "processing" << item.title() << "with" << displayName(*service);
        // A record processed again (after an error, or with a link that no longer plays) drops its
        // old job or link first: nothing shows or follows it any more.
        const QString previousLink = item.debridServiceId().value_or(QString()).trimmed();
        co_await startProcessingRecord(backend, id);

        QString infoHash;
        if (hasFile) {
            const auto deduplicated
                = co_await self->deduplication().processMediaTorrent(id, *item.torrentFile(), item.owner());
            if (!deduplicated.success || !deduplicated.infoHash) {
                qCWarning(lcProcessing).noquote() << "the torrent of record" << id
                                                  << "was not deduplicated:" << deduplicated.error.value_or(QString());
                const Failure failure{id, DebridFailure::badLink, service, hasFile};
                co_await writeFailure(backend, reports, failure);
                co_return false;
            }
            infoHash = *deduplicated.infoHash;
        } else {
            const auto fromMagnet = MediaProcessingService::extractInfoHashFromMagnet(*item.magnetLink());
            if (!fromMagnet) {
                qCWarning(lcProcessing).noquote() << "the magnet link of record" << id << "has no info hash";
                const Failure failure{id, DebridFailure::badLink, service, hasFile};
                co_await writeFailure(backend, reports, failure);
                co_return false;
            }
            infoHash = *fromMagnet;
        }

        const auto row = co_await checkExistingTorrent(backend, infoHash);
        const std::optional<EpisodeCode> episode = item.episodeCode();
        QString jobId;
        bool joined = false;
        bool readyAtUpload = false;
        // The link the record held is the one that failed it: the shared row's copy of it is no
        // help, and this user's own row gives it up, so that the new job's link takes its place.
        const bool rowHoldsDeadLink = row && row->sharedStatus == ready && !previousLink.isEmpty()
            && row->sharedDebridServiceId.value_or(QString()).trimmed() == previousLink;
        if (rowHoldsDeadLink && row->firstUploader == signedInUser(backend))
            co_await giveUpSharedLink(backend, row->id);
        bool reusable = row && !rowHoldsDeadLink && reusableLink(*row, episode);
        // This user's own row holds what this user's program wrote; anyone else's is confirmed first.
        if (reusable && row->firstUploader != signedInUser(backend))
            reusable = co_await confirmedForUser(backend, debrid, *service, item, *row, infoHash, episode);
        if (reusable) {
            qCDebug(lcProcessing).noquote() << "the torrent of record" << id << "is ready already";
            // Not stored: the record stays "processing" without a job, to be processed again.
            const bool stored = co_await updateMediaWithStreamingUrl(backend, id, *row->sharedDebridServiceId);
            report(reports.onStatusUpdate, id);
            co_return stored;
        }
        if (row && row->sharedStatus == ready)
            qCDebug(lcProcessing).noquote()
                << "the link of shared row" << row->id << "is not one for record" << id << "; its own job runs";
        // A job runs under the key of the user who started it: only one's own can be followed.
        if (row && row->sharedStatus == processing && !isBlank(row->sharedDebridServiceId)
            && row->firstUploader == signedInUser(backend)) {
            jobId = *row->sharedDebridServiceId;
            joined = true;
            qCDebug(lcProcessing).noquote() << "record" << id << "joins job" << jobId;
        }

        if (!joined) {
            Upload uploaded;
            if (hasFile)
                uploaded = co_await uploadNewTorrent(self, debrid, item, infoHash);
            else
                uploaded = co_await uploadNewMagnet(self, debrid, item, infoHash);
            if (uploaded.jobId.isEmpty()) {
                const Failure failure{id, uploaded.failure, service, hasFile};
                co_await writeFailure(backend, reports, failure);
                co_return false;
            }
            jobId = uploaded.jobId;
            readyAtUpload = uploaded.ready;
        }

        if (!jobId.trimmed().isEmpty()) {
            MonitoredJob job{
                id, jobId, *service, infoHash, joined, signedInUser(backend), episode, readyAtUpload, hasFile};
            // The monitor marks the record as under way from here on.
            underWay.reset();
            // Not awaited: the monitor runs on its own and frees itself at its end.
            monitorMagnetStatus(self, std::move(job), reports);
        }
        co_return true;
    } catch (const std::exception &e) {
        qCWarning(lcProcessing).noquote() << "processing record" << id << "failed:" << e.what();
    } catch (...) {
        qCWarning(lcProcessing).noquote() << "processing record" << id << "failed";
    }
    const Failure failure{id, DebridFailure::other, service, hasFile};
    co_await writeFailure(backend, reports, failure);
    co_return false;
}

// Follows again the jobs of records left "processing" by a run of an earlier start (or of a
// monitor that stopped at a sign-out): a record that holds a job id of its own upload and that
// nothing of this process works on. Each is followed with the provider that made it, known by
// the form of its id; the user's key is that of the provider chosen now, so a job another
// provider made before the user changed is left as it is: asked with the wrong key, it would be
// called failed.
QCoro::Task<void> resume(std::shared_ptr<Pipeline> self, QList<Media> records, Reports reports)
{
    QList<Media> waiting;
    for (const auto &item : records) {
        const QString jobId = item.debridServiceId().value_or(QString()).trimmed();
        if (item.status() == processing && !jobId.isEmpty() && !WebAddress::isHttp(jobId)
            && !MediaProcessingService::isUnderWay(item.id()))
            waiting.append(item);
    }
    if (waiting.isEmpty())
        co_return;
    PocketBaseService *backend = self->backend();
    try {
        const QString userId = signedInUser(backend);
        const auto service = co_await self->debrid().getPreferredDebridService();
        if (!service || signedInUser(backend) != userId) {
            qCDebug(lcProcessing) << "no debrid service: the pending jobs are not followed";
            co_return;
        }
        for (const auto &item : std::as_const(waiting)) {
            if (MediaProcessingService::isUnderWay(item.id()) || item.owner() != userId)
                continue;
            const QString jobId = item.debridServiceId()->trimmed();
            const auto madeBy = serviceOfJob(jobId);
            if (madeBy != service) {
                qCDebug(lcProcessing).noquote() << "job" << jobId << "of record" << item.id() << "is no"
                                                << displayName(*service) << "job: not followed";
                continue;
            }
            qCDebug(lcProcessing).noquote() << "following job" << jobId << "of record" << item.id() << "again";
            // A run cut off right after its upload may not have written the hash yet.
            QString infoHash = item.torrentInfoHash().value_or(QString());
            if (infoHash.isEmpty() && !item.magnetLink().value_or(QString()).isEmpty())
                infoHash = MediaProcessingService::extractInfoHashFromMagnet(*item.magnetLink()).value_or(QString());
            const bool torrentFile = !item.torrentFile().value_or(QString()).isEmpty();
            MonitoredJob job{
                item.id(), jobId, *madeBy, infoHash, false, userId, item.episodeCode(), false, torrentFile};
            monitorMagnetStatus(self, std::move(job), reports);
        }
    } catch (...) {
        qCDebug(lcProcessing) << "the pending jobs could not be followed again";
    }
}

} // namespace

MediaProcessingService::MediaProcessingService()
    : m_pipeline(std::make_shared<Pipeline>())
{
}

MediaProcessingService::~MediaProcessingService() = default;

QCoro::Task<bool> MediaProcessingService::processMedia(
    Media media, StatusCallback onStatusUpdate, FailureCallback onFailure)
{
    return run(m_pipeline, std::move(media), Reports{std::move(onStatusUpdate), std::move(onFailure)});
}

std::optional<QString> MediaProcessingService::extractInfoHashFromMagnet(const QString &magnetLink)
{
    return MagnetLink::infoHash(magnetLink);
}

bool MediaProcessingService::isUnderWay(const QString &mediaId)
{
    return recordsUnderWay().contains(mediaId);
}

QCoro::Task<void> MediaProcessingService::resumeProcessing(
    QList<Media> records, StatusCallback onStatusUpdate, FailureCallback onFailure)
{
    return resume(m_pipeline, std::move(records), Reports{std::move(onStatusUpdate), std::move(onFailure)});
}
