#pragma once

#include "services/debrid_http.h"
#include "services/debrid_service.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class SettingsService;

enum class AllDebridMagnetStatus { processing, ready, error };

struct AllDebridUploadResult {
    std::optional<QString> id; // the created job's id, as text
    bool success = false;
    std::optional<QString> error;

    bool operator==(const AllDebridUploadResult &) const = default;
};

struct AllDebridStatusResult {
    AllDebridMagnetStatus status = AllDebridMagnetStatus::error;
    std::optional<QString> link; // the first file link once ready
    QString id; // the job that was asked about

    bool operator==(const AllDebridStatusResult &) const = default;
};

// The client of the AllDebrid API v4. Each operation reads the user's key afresh, never throws,
// and reports a failure through its result. A job's state comes from the v4.1 status call, a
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
    QCoro::Task<std::optional<AllDebridStatusResult>> checkMagnetStatus(QString id);
    QCoro::Task<std::optional<UnifiedTorrentInfo>> getTorrentInfo(QString id);
    // The direct link behind an AllDebrid file link.
    QCoro::Task<std::optional<QString>> unlockStreamingUrl(QString link);

    // The user's key as this client uses it: the stored key, unless the record names Offcloud,
    // whose key it then is.
    QCoro::Task<std::optional<QString>> apiKey();

private:
    DebridHttp::Connection m_connection;
};
