#include "torrent_part.h"

#include "utils/torrent_file.h"

namespace Http {

FilePart torrentPart(const QString &field, const QString &fileName, QByteArray bytes)
{
    return FilePart{field, fileName, std::move(bytes), QStringLiteral("application/x-bittorrent")};
}

TorrentFilePart torrentFilePart(const QString &field, const QString &path, const QString &fileName)
{
    auto contents = TorrentFile::read(path);
    if (!contents.bytes)
        return {std::nullopt, std::move(contents.problem)};
    return {torrentPart(field, fileName, std::move(*contents.bytes)), QString()};
}

} // namespace Http
