#include "torrent_file_check.h"

#include "utils/bencode.h"

#include <QFile>

namespace TorrentFileCheck {

std::optional<Problem> problem(QByteArrayView bytes)
{
    if (bytes.size() > maxSize)
        return Problem::tooLarge;
    // Only a dictionary opens a torrent; the test spares the reading of anything else.
    if (!bytes.startsWith('d'))
        return Problem::notTorrent;
    const auto info = Bencode::canonicalInfo(bytes);
    if (!info || !info->startsWith('d'))
        return Problem::notTorrent;
    return std::nullopt;
}

std::optional<Problem> fileProblem(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Problem::unreadable;
    if (file.size() > maxSize)
        return Problem::tooLarge;
    // One byte more than allowed tells a file that grew since its size was read.
    const QByteArray bytes = file.read(maxSize + 1);
    if (file.error() != QFileDevice::NoError)
        return Problem::unreadable;
    return problem(bytes);
}

QString describe(Problem problem)
{
    switch (problem) {
    case Problem::tooLarge:
        return QStringLiteral("Le fichier torrent dépasse la taille maximale de %1 Mo").arg(maxSize / (1024 * 1024));
    case Problem::notTorrent:
        return QStringLiteral("Ce fichier n'est pas un fichier torrent valide");
    case Problem::unreadable:
        return QStringLiteral("Impossible de lire le fichier torrent");
    }
    return QString();
}

} // namespace TorrentFileCheck
