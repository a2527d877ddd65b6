#pragma once

#include "services/alldebrid_service.h"
#include "services/debrid_service.h"
#include "services/offcloud_service.h"

#include <QCoroTask>

#include <optional>

class SettingsService;

// The one way in to the debrid providers: picks the user's provider from the settings record,
// read afresh on every call, forwards to its client and gives provider-neutral answers. Holds
// nothing between calls; callers make one where they need it. A call copies the clients into its
// own frame before it first waits, so it finishes with a result even when the facade goes first.
class UnifiedDebridService
{
public:
    UnifiedDebridService();

    QCoro::Task<std::optional<DebridService>> getPreferredDebridService();

    // Always a result: a failure "No debrid service configured" when there is no provider.
    QCoro::Task<DebridUploadResult> uploadMagnet(QString magnetLink);
    QCoro::Task<std::optional<DebridUploadResult>> uploadTorrent(QString address);
    QCoro::Task<std::optional<DebridUploadResult>> uploadTorrentFile(PickedFile file);

    // These two ask the provider the caller names, the one that runs the job. A ready job's link
    // is that of the file the record streams: the episode's video when its code is given, else
    // the largest video. None when the provider's answer says nothing now.
    QCoro::Task<std::optional<DebridStatusResult>> checkMagnetStatus(
        QString id, DebridService service, std::optional<EpisodeCode> episode = std::nullopt);
    QCoro::Task<std::optional<QString>> unlockStreamingUrl(QString link, DebridService service);

    QCoro::Task<std::optional<UnifiedTorrentInfo>> getTorrentInfo(QString id);

private:
    SettingsService *m_settings;
    AllDebridService m_allDebrid;
    OffcloudService m_offcloud;
};
