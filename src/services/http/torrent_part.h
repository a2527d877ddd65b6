#pragma once

#include "services/http/http_client.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace Http {

// The bytes of a .torrent file as the file part `field`.
FilePart torrentPart(const QString &field, const QString &fileName, QByteArray bytes);

struct TorrentFilePart {
    std::optional<FilePart> part; // none when the file is refused
    QString problem; // why, in a sentence for the user
};

// A stored or picked .torrent file on disk, named `fileName`, as the file part `field`. It is read
// through TorrentFile, so a file that is no torrent or is over the backend's limit is refused (the
// large one by its size, without being read) and nothing else is ever sent as a torrent.
TorrentFilePart torrentFilePart(const QString &field, const QString &path, const QString &fileName);

} // namespace Http
