#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>

// The BitTorrent info hash of a .torrent file: the SHA-1 digest of the canonical bencoded writing
// of its "info" value, as 40 lower-case hexadecimal digits. For a file whose info dictionary is
// canonical already this is the standard info hash. Holds nothing; every operation is static.
class TorrentHashService
{
public:
    TorrentHashService() = delete;

    // A plain GET of the address; the hash of the answer when it has status 200, else none.
    static QCoro::Task<std::optional<QString>> calculateInfoHashFromUrl(QUrl address);
    // None (logged) when the bytes hold no readable dictionary with an "info" value.
    static std::optional<QString> calculateInfoHashFromBytes(const QByteArray &bytes);

    // The body of a plain GET of the address when its status is 200, else none.
    static QCoro::Task<std::optional<QByteArray>> download(QUrl address);
};
