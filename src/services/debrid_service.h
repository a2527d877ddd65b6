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

    bool operator==(const DebridUploadResult &) const = default;
};

struct DebridStatusResult {
    DebridMagnetStatus status = DebridMagnetStatus::error;
    std::optional<QString> link; // the streaming link once ready
    std::optional<QString> fileName; // the name of the file the link leads to, when known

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
