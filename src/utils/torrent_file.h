#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The checks a .torrent file passes before it is stored or sent anywhere: it reads as a torrent
// and is within the backend's size limit for a stored torrent file.
namespace TorrentFile {

// The backend's limit for a record's torrent file.
inline constexpr qint64 sizeLimit = 10 * 1024 * 1024;

// Whether the bytes read as a torrent: a bencoded dictionary whose "info" is a dictionary.
bool isTorrent(QByteArrayView bytes);

struct Contents {
    std::optional<QByteArray> bytes; // none when the file is refused
    QString problem; // why, in a sentence for the user
};

// The file's bytes when it is a torrent within the size limit. A larger file is refused by its
// size, without being read.
Contents read(const QString &path);

} // namespace TorrentFile
