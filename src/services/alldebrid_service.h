#pragma once

#include "services/debrid_http.h"
#include "services/debrid_service.h"
#include "utils/episode_code.h"

#include <QCoroTask>
#include <QString>

#include <optional>

enum class AllDebridMagnetStatus { processing, ready, error };

struct AllDebridUploadResult {
    std::optional<QString> id; // the created job's id, as text
    bool success = false;
    std::optional<QString> error;
    bool ready = false; // the upload answer says the job is finished already
    DebridFailure failure = DebridFailure::none; // why it failed
    std::optional<QString> errorCode = std::nullopt; // the service's code of the failure ("AUTH_BAD_APIKEY")

    bool operator==(const AllDebridUploadResult &) const = default;
};

struct AllDebridStatusResult {
    AllDebridMagnetStatus status = AllDebridMagnetStatus::error;
    std::optional<QString> link; // once ready, the link of the file the record streams
    QString id; // the job that was asked about
    std::optional<QString> fileName; // the name of that file
    // For status error: why, and the service's code ("AUTH_BAD_APIKEY", or the job's status text).
    DebridFailure failure = DebridFailure::none;
    std::optional<QString> errorCode = std::nullopt;

    bool operator==(const AllDebridStatusResult &) const = default;
};

// The client of the AllDebrid API v4. Each call reads the user's key afresh (a client made for
// one operation takes it from that operation's settings), never throws, and reports a failure
// through its result. A job's state comes from the v4.1 status call, a
// finished job's files (and so its link) from the files call.
//
// A copy shares the original's connection; a call runs to its end even when its client is
// destroyed meanwhile.
class AllDebridService
{
public:
    explicit AllDebridService(SettingsService &settings);

    QCoro::Task<AllDebridUploadResult> uploadMagnet(QString magnetLink);
    // Fetches the .torrent at `address` and uploads its bytes; none without a key.
    QCoro::Task<std::optional<AllDebridUploadResult>> uploadTorrent(QString address);
    QCoro::Task<AllDebridUploadResult> uploadTorrentFile(PickedFile file);
    // Once the job is ready, the link is that of the file the record streams: for an episode
    // (its code given) the video named after it, for a movie the largest video. None for an
    // answer that says nothing (no answer, a server failure, no JSON): the job is asked again.
    QCoro::Task<std::optional<AllDebridStatusResult>> checkMagnetStatus(
        QString id, std::optional<EpisodeCode> episode = std::nullopt);
    QCoro::Task<std::optional<UnifiedTorrentInfo>> getTorrentInfo(QString id);
    // The direct link behind an AllDebrid file link.
    QCoro::Task<std::optional<QString>> unlockStreamingUrl(QString link);
    // The file behind an AllDebrid file link as the unlock with the user's key gives it: its direct
    // link, name and size. None when the service does not unlock the link for this key (a link
    // of another account, a dead one) or names no file.
    QCoro::Task<std::optional<UnifiedFile>> unlockFile(QString link);

    // A copy whose calls take the key from `settings`, read at the start of the one operation it
    // is made for; dropped at the operation's end.
    AllDebridService forOperation(DebridSettings settings) const;

    // The user's key as this client uses it: the stored key, unless the record names Offcloud,
    // whose key it then is.
    static std::optional<QString> apiKeyIn(const DebridSettings &settings);

private:
    DebridHttp::Connection m_connection;
};
