#pragma once

#include "services/debrid_http.h"
#include "services/debrid_service.h"
#include "utils/episode_code.h"

#include <QCoroTask>
#include <QString>

#include <optional>

enum class OffcloudMagnetStatus { processing, ready, error };

struct OffcloudUploadResult {
    std::optional<QString> requestId; // Offcloud's id of the created job
    bool success = false;
    std::optional<QString> error;
    DebridFailure failure = DebridFailure::none; // why it failed
    std::optional<QString> errorCode = std::nullopt; // the service's own text of the failure ("NOAUTH")

    bool operator==(const OffcloudUploadResult &) const = default;
};

struct OffcloudStatusResult {
    OffcloudMagnetStatus status = OffcloudMagnetStatus::error;
    std::optional<QString> url; // once ready, the download link of the file the record streams
    QString requestId; // the job that was asked about
    std::optional<QString> fileName; // the name of that file
    // For status error: why, and the service's own text.
    DebridFailure failure = DebridFailure::none;
    std::optional<QString> errorCode = std::nullopt;

    bool operator==(const OffcloudStatusResult &) const = default;
};

// The client of Offcloud's cloud downloads. Each call reads the user's key afresh (a client made
// for one operation takes it from that operation's settings), never throws, and reports a
// failure through its result. The key travels in the query string, so only paths are ever
// logged. A job's state is read from the status answer in each of the shapes the service gives
// it; a finished job without a link takes its first file link from the cloud's explore call.
//
// A copy shares the original's connection; a call runs to its end even when its client is
// destroyed meanwhile.
class OffcloudService
{
public:
    explicit OffcloudService(SettingsService &settings);

    // A copy whose calls take the key from `settings`, read at the start of the one operation it
    // is made for; dropped at the operation's end.
    OffcloudService forOperation(DebridSettings settings) const;

    QCoro::Task<OffcloudUploadResult> uploadMagnet(QString magnetLink);
    // Offcloud fetches the .torrent at `address` itself.
    QCoro::Task<OffcloudUploadResult> uploadTorrent(QString address);
    QCoro::Task<OffcloudUploadResult> uploadTorrentFile(PickedFile file);
    // Once the job is downloaded, the link is that of the file the record streams (see
    // AllDebridService::checkMagnetStatus). None for an answer that says nothing.
    QCoro::Task<std::optional<OffcloudStatusResult>> checkMagnetStatus(
        QString requestId, std::optional<EpisodeCode> episode = std::nullopt);
    // The job's name only: Offcloud gives no file list.
    QCoro::Task<std::optional<UnifiedTorrentInfo>> getTorrentInfo(QString requestId);
    // Offcloud links are direct already.
    QCoro::Task<std::optional<QString>> unlockStreamingUrl(QString link);

private:
    DebridHttp::Connection m_connection;
};
