#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// The one test of whether some bytes may be stored as a .torrent file: the add screens use it
// before a picked file is uploaded, processing before it copies a stored torrent into a shared
// row. The backend keeps stored files public, so nothing else is ever uploaded as a torrent.
namespace TorrentFileCheck {

// The backend's size limit of a stored torrent file (its file fields allow no more).
constexpr qint64 maxSize = 10 * 1024 * 1024;

enum class Problem {
    tooLarge, // more than maxSize bytes
    notTorrent, // no bencoded dictionary with an "info" dictionary at its start
    unreadable, // the file cannot be opened or read
};

// What keeps the bytes from being a torrent file; none when they are one.
std::optional<Problem> problem(QByteArrayView bytes);

// The same for a file on disk. Its size is looked at first: a file over the limit is not read.
std::optional<Problem> fileProblem(const QString &path);

// A sentence for the user, in French like the add screens.
QString describe(Problem problem);

} // namespace TorrentFileCheck
