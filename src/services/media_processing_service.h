#pragma once

#include "models/media.h"
#include "services/debrid_service.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Turns a media record's torrent (a stored .torrent file, else its magnet link) into a streaming
// link stored in the record, through the user's debrid service. Torrents already handled for any
// user are found by their info hash in the shared `torrent_hashes` rows: the ready link of the
// user's own row is reused and the user's own running job joined; another user's ready link is
// reused only once the user's own debrid account confirms it leads to the record's file.
// Otherwise the torrent is uploaded with the user's key. The debrid job is then followed by a
// monitor that runs on its own, owns what it uses, and outlives this service and its caller.
class MediaProcessingService
{
public:
    // Receives the record's id at every end of its processing, once the record's new state is
    // written: "ready" with its streaming link, or "error". It may run long after processMedia()
    // has returned, so it must guard whatever it captures.
    using StatusCallback = std::function<void(const QString &mediaId)>;

    // Why the processing of a record ended in "error".
    struct Failure {
        QString mediaId;
        DebridFailure cause = DebridFailure::other;
        std::optional<DebridService> service = std::nullopt; // the provider asked, once one was chosen
        bool torrentFile = false; // the record's source is a stored .torrent file, not a magnet link
        bool jobStarted = false; // the service had accepted the torrent: the job failed afterwards
    };
    // Receives each failure once, after the status callback; like it, it may run late.
    using FailureCallback = std::function<void(const Failure &failure)>;

    MediaProcessingService();
    ~MediaProcessingService();

    MediaProcessingService(const MediaProcessingService &) = delete;
    MediaProcessingService &operator=(const MediaProcessingService &) = delete;

    // True once a job was submitted or joined (its monitor then runs in the background) or a
    // shared ready link was copied into the record; false after writing status "error", or when
    // a shared link could not be stored (the record then stays "processing" without a job, to be
    // processed again). Never raises, and ends also when the service goes while it waits.
    QCoro::Task<bool> processMedia(Media media, StatusCallback onStatusUpdate = {}, FailureCallback onFailure = {});

    // The info hash of a magnet link as MagnetLink::infoHash reads it: 40 lower-case hex digits
    // (a base32 hash decoded), none for a link without a valid one.
    static std::optional<QString> extractInfoHashFromMagnet(const QString &magnetLink);

    // Whether a run or a monitor of this process works on the record now.
    static bool isUnderWay(const QString &mediaId);

    // Follows again the debrid jobs of the records that a run of an earlier start, or a monitor
    // stopped by a sign-out, left "processing" with a job id; records under way are left alone.
    // Each resumed monitor reports as processMedia's does.
    QCoro::Task<void> resumeProcessing(
        QList<Media> records, StatusCallback onStatusUpdate = {}, FailureCallback onFailure = {});

    class Pipeline;

private:
    std::shared_ptr<Pipeline> m_pipeline;
};
