#pragma once

#include <QList>
#include <QString>

#include <optional>

// The debrid providers, in the order the settings screens list them. The value names are what a
// settings record stores in `debrid_service`.
enum class DebridService { offcloud, alldebrid };

// The name every message uses for the provider: "Offcloud", "AllDebrid".
QString displayName(DebridService service);
// The name the settings record stores: "offcloud", "alldebrid".
QString settingsName(DebridService service);

// The state of a debrid job, whichever provider runs it.
enum class DebridMagnetStatus { processing, ready, error };

QString statusName(DebridMagnetStatus status);

// Why a debrid call failed, as far as the service's answer tells: what the user can do about it.
enum class DebridFailure {
    none,
    missingKey, // no key is stored for the chosen service
    badKey, // the service refuses the key (wrong, blocked, banned)
    badLink, // the service refuses the magnet link or the torrent
    notPremium, // the account may not do this without a premium subscription
    limit, // the account reached a limit of the service (active jobs, quota)
    jobFailed, // the job was accepted, then failed or never finished
    serviceDown, // no answer, a server failure or maintenance
    other,
};

// The failure's name for the log: "badKey", "serviceDown" ...
QString failureName(DebridFailure failure);

// The provider whose job ids have the form of `id`: AllDebrid numbers its jobs, Offcloud names
// them by 24 hexadecimal digits. None for any other text.
std::optional<DebridService> serviceOfJob(const QString &id);

struct DebridUploadResult {
    std::optional<QString> id; // the provider's job id
    bool success = false;
    std::optional<QString> error;
    DebridService service = DebridService::alldebrid; // the provider that was asked
    // The provider's upload answer says the job is finished already (AllDebrid, for a torrent it
    // had): its status is worth asking at once.
    bool ready = false;
    DebridFailure failure = DebridFailure::none; // why it failed
    std::optional<QString> errorCode = std::nullopt; // the service's own code ("AUTH_BAD_APIKEY", "NOAUTH")

    bool operator==(const DebridUploadResult &) const = default;
};

struct DebridStatusResult {
    DebridMagnetStatus status = DebridMagnetStatus::error;
    std::optional<QString> link; // the streaming link once ready
    std::optional<QString> fileName; // the name of the file the link leads to, when known
    // For status error: why (the job failed, the key is refused ...) and the service's code.
    DebridFailure failure = DebridFailure::none;
    std::optional<QString> errorCode = std::nullopt;

    bool operator==(const DebridStatusResult &) const = default;
};

struct UnifiedFile {
    QString filename;
    QString link; // the provider's link to this file
    qint64 size = 0;

    bool operator==(const UnifiedFile &) const = default;
};

struct UnifiedTorrentInfo {
    QString name;
    std::optional<QList<UnifiedFile>> links; // none when the provider gives no file list

    bool operator==(const UnifiedTorrentInfo &) const = default;
};

// A .torrent file the user picked.
struct PickedFile {
    QString name;
    qint64 size = 0;
    QString path; // on disk
};
