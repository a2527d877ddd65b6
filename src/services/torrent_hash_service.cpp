#include "torrent_hash_service.h"

#include "services/http/http_client.h"
#include "utils/bencode.h"
#include "utils/logging.h"

#include <QCryptographicHash>
#include <QNetworkAccessManager>

ZERLITH_LOGGER(lcTorrentHash, "torrent_hash")

namespace {

QNetworkAccessManager &network()
{
    // Never destroyed: downloads may still be under way when other objects go at exit.
    static auto *manager = new QNetworkAccessManager;
    return *manager;
}

} // namespace

QCoro::Task<std::optional<QByteArray>> TorrentHashService::download(QUrl address)
{
    const Http::Answer answer = co_await Http::send(&network(), Http::publicRequest(address), "GET");

    // Only the path is logged: a stored file's address is public, but other addresses may not be.
    if (answer.status != 200) {
        qCDebug(lcTorrentHash).noquote() << "downloading" << address.path() << "gave status" << answer.status;
        co_return std::nullopt;
    }
    co_return answer.body;
}

QCoro::Task<std::optional<QString>> TorrentHashService::calculateInfoHashFromUrl(QUrl address)
{
    const auto bytes = co_await download(address);
    if (!bytes)
        co_return std::nullopt;
    co_return calculateInfoHashFromBytes(*bytes);
}

std::optional<QString> TorrentHashService::calculateInfoHashFromBytes(const QByteArray &bytes)
{
    // Most files write "info" canonically: then its own bytes are hashed, without a copy.
    if (const auto inPlace = Bencode::canonicalInfoInPlace(bytes))
        return QString::fromLatin1(QCryptographicHash::hash(*inPlace, QCryptographicHash::Sha1).toHex());
    Bencode::Failure failure;
    const auto info = Bencode::canonicalInfo(bytes, &failure);
    if (!info) {
        qCDebug(lcTorrentHash).noquote() << "no info hash:" << failure.reason << "at byte" << failure.offset;
        return std::nullopt;
    }
    return QString::fromLatin1(QCryptographicHash::hash(*info, QCryptographicHash::Sha1).toHex());
}
