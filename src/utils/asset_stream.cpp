#include "asset_stream.h"

#include <QByteArray>
#include <QFile>

#include <mpv/client.h>
#include <mpv/stream_cb.h>

#include <cstring>

namespace {

constexpr char protocol[] = "qrc";
constexpr char urlPrefix[] = "qrc://";

// mpv calls these on its own threads. An asset is read whole when mpv opens it (they are small),
// so no Qt object is shared with those threads.
struct OpenAsset {
    QByteArray data;
    qint64 position = 0;
};

int64_t readAsset(void *cookie, char *buffer, uint64_t size)
{
    auto *asset = static_cast<OpenAsset *>(cookie);
    const qint64 left = asset->data.size() - asset->position;
    const qint64 count = size < uint64_t(left) ? qint64(size) : left;
    std::memcpy(buffer, asset->data.constData() + asset->position, size_t(count));
    asset->position += count;
    return count;
}

int64_t seekAsset(void *cookie, int64_t offset)
{
    auto *asset = static_cast<OpenAsset *>(cookie);
    if (offset < 0 || offset > asset->data.size())
        return MPV_ERROR_GENERIC;
    asset->position = offset;
    return offset;
}

int64_t assetSize(void *cookie)
{
    return static_cast<OpenAsset *>(cookie)->data.size();
}

void closeAsset(void *cookie)
{
    delete static_cast<OpenAsset *>(cookie);
}

int openAsset(void *, char *uri, mpv_stream_cb_info *info)
{
    const QByteArray url(uri);
    if (!url.startsWith(urlPrefix))
        return MPV_ERROR_LOADING_FAILED;
    // "qrc:///zerlith/assets/x" names the resource ":/zerlith/assets/x".
    QFile file(QLatin1Char(':') + QString::fromUtf8(url.mid(int(std::strlen(urlPrefix)))));
    if (!file.open(QIODevice::ReadOnly))
        return MPV_ERROR_LOADING_FAILED;

    auto *asset = new OpenAsset{file.readAll()};
    info->cookie = asset;
    info->read_fn = readAsset;
    info->seek_fn = seekAsset;
    info->size_fn = assetSize;
    info->close_fn = closeAsset;
    return 0;
}

} // namespace

namespace AssetStream {

QString resourcePath(const QString &assetName)
{
    return QStringLiteral(":/zerlith/assets/") + assetName;
}

QString url(const QString &assetName)
{
    return QString::fromLatin1(urlPrefix) + resourcePath(assetName).mid(1);
}

int install(mpv_handle *handle)
{
    return mpv_stream_cb_add_ro(handle, protocol, nullptr, openAsset);
}

} // namespace AssetStream
