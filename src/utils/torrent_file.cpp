#include "torrent_file.h"

#include "utils/bencode.h"

#include <QFile>

namespace TorrentFile {

bool isTorrent(QByteArrayView bytes)
{
    const auto info = Bencode::canonicalInfo(bytes);
    return info && info->startsWith('d');
}

Contents read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("Impossible de lire le fichier torrent")};
    if (file.size() > sizeLimit)
        return {std::nullopt, QStringLiteral("Le fichier dépasse la taille maximale d'un fichier torrent (10 Mo)")};
    // Read at most one byte past the limit: a file that grows meanwhile is refused as well.
    QByteArray bytes = file.read(sizeLimit + 1);
    if (bytes.size() > sizeLimit)
        return {std::nullopt, QStringLiteral("Le fichier dépasse la taille maximale d'un fichier torrent (10 Mo)")};
    if (!isTorrent(bytes))
        return {std::nullopt, QStringLiteral("Le fichier choisi n'est pas un fichier torrent valide")};
    return {std::move(bytes), QString()};
}

} // namespace TorrentFile
