#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The one test of whether some bytes may be stored as a .torrent file: the add screens use it when
// a file is picked and again before it is uploaded, processing before it copies a stored torrent
// into a shared row. The backend keeps stored files public, so nothing else is ever uploaded as a
// torrent.
namespace TorrentFile {

// The backend's limit for a stored torrent file (its file fields allow no more).
inline constexpr qint64 sizeLimit = 10 * 1024 * 1024;

// Whether the bytes read as a torrent: a bencoded dictionary whose "info" is a dictionary.
bool isTorrent(QByteArrayView bytes);

// What keeps the bytes from being stored as a torrent file (more than sizeLimit bytes, or no
// torrent), in a sentence for the user, in French like the add screens; empty when nothing does.
QString problem(QByteArrayView bytes);

struct Contents {
    std::optional<QByteArray> bytes; // none when the file is refused
    QString problem; // why, in a sentence for the user
};

// The file's bytes when it is a torrent within the size limit. A larger file is refused by its
// size, without being read.
Contents read(const QString &path);

} // namespace TorrentFile
