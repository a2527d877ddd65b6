#include "torrent_file.h"

#include "utils/bencode.h"

#include <QFile>

namespace TorrentFile {

namespace {

QString tooLarge()
{
    return QStringLiteral("Le fichier dépasse la taille maximale d'un fichier torrent (%1 Mo)").arg(sizeLimit / (1024 * 1024));
}

QString unreadable()
{
    return QStringLiteral("Impossible de lire le fichier torrent");
}

} // namespace

bool isTorrent(QByteArrayView bytes)
{
    // Only a dictionary opens a torrent; the test spares the reading of anything else.
    if (!bytes.startsWith('d'))
        return false;
    const auto info = Bencode::canonicalInfo(bytes);
    return info && info->startsWith('d');
}

QString problem(QByteArrayView bytes)
{
    if (bytes.size() > sizeLimit)
        return tooLarge();
    if (!isTorrent(bytes))
        return QStringLiteral("Le fichier choisi n'est pas un fichier torrent valide");
    return QString();
}

Contents read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, unreadable()};
    // The size is looked at first: a file over the limit is refused without being read.
    if (file.size() > sizeLimit)
        return {std::nullopt, tooLarge()};
    // Read at most one byte past the limit: a file that grows meanwhile is refused as well.
    QByteArray bytes = file.read(sizeLimit + 1);
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, unreadable()};
    if (QString refused = problem(bytes); !refused.isEmpty())
        return {std::nullopt, std::move(refused)};
    return {std::move(bytes), QString()};
}

} // namespace TorrentFile
