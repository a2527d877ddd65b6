#pragma once

#include "services/alldebrid_service.h"
#include "services/debrid_service.h"
#include "services/offcloud_service.h"
#include "services/settings_service.h"

#include <QCoroTask>

#include <optional>

namespace UnifiedDebrid {

// What a call of the facade copies into its own frame, so that it never reads the facade after a
// wait.
struct Clients {
    SettingsService *settings; // process-wide, never destroyed
    std::optional<DebridSettings> operationSettings; // of the one operation the facade is made for
    AllDebridService allDebrid;
    OffcloudService offcloud;
};

} // namespace UnifiedDebrid

// The one way in to the debrid providers: picks the user's provider from the settings record,
// forwards to its client and gives provider-neutral answers. Each call reads the record once
// afresh; a facade made for one operation works with that operation's reading instead. Holds
// nothing between calls; callers make one where they need it. A call copies the clients into its
// own frame before it first waits, so it finishes with a result even when the facade goes first.
class UnifiedDebridService
{
public:
    UnifiedDebridService();

    // The start of an operation of several calls (a processing run, a playback preparation, an
    // import): one reading of the settings record, and a facade whose calls all work with it.
    // Such a facade is dropped at the operation's end, never kept for another one, so a change
    // saved meanwhile is seen by the next operation.
    QCoro::Task<DebridSettings> readSettings() const;
    UnifiedDebridService forOperation(DebridSettings settings) const;

    QCoro::Task<std::optional<DebridService>> getPreferredDebridService() const;

    // Always a result: a failure "No debrid service configured" when there is no provider.
    QCoro::Task<DebridUploadResult> uploadMagnet(QString magnetLink) const;
    QCoro::Task<std::optional<DebridUploadResult>> uploadTorrent(QString address) const;
    QCoro::Task<std::optional<DebridUploadResult>> uploadTorrentFile(PickedFile file) const;

    // These two ask the provider the caller names, the one that runs the job. A ready job's link
    // is that of the file the record streams: the episode's video when its code is given, else
    // the largest video. None when the provider's answer says nothing now.
    QCoro::Task<std::optional<DebridStatusResult>> checkMagnetStatus(
        QString id, DebridService service, std::optional<EpisodeCode> episode = std::nullopt) const;
    QCoro::Task<std::optional<QString>> unlockStreamingUrl(QString link, DebridService service) const;
    // The file behind a file link as the named provider unlocks it with the user's key: its direct
    // link, name and size. Only AllDebrid names the file of a link; for Offcloud, none, and no
    // request.
    QCoro::Task<std::optional<UnifiedFile>> unlockFile(QString link, DebridService service) const;

    QCoro::Task<std::optional<UnifiedTorrentInfo>> getTorrentInfo(QString id) const;

private:
    UnifiedDebrid::Clients m_clients;
};
