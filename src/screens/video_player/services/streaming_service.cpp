#include "streaming_service.h"

#include "app/app_config.h"
#include "services/debrid_links.h"
#include "services/unified_debrid_service.h"
#include "utils/app_logger.h"
#include "utils/error_text.h"
#include "utils/web_address.h"

namespace {

QCoro::Task<QString> resolveLink(QString link)
{
    UnifiedDebridService debrid;
    if (DebridLinks::isOffcloudLink(link)) {
        AppLogger::videoDebug(QStringLiteral("Offcloud link, played as stored"));
        co_return link;
    }
    if (DebridLinks::isAllDebridFileLink(link)) {
        AppLogger::videoDebug(QStringLiteral("AllDebrid file link, unlocking it"));
        const auto unlocked = co_await debrid.unlockStreamingUrl(link, DebridService::alldebrid);
        if (!unlocked)
            throw StreamingException(
                QStringLiteral("Failed to resolve AllDebrid streaming URL"), StreamingException::Reason::linkRefused);
        co_return *unlocked;
    }
    // One reading of the settings picks the service and gives it the key.
    const UnifiedDebridService preparation = debrid.forOperation(co_await debrid.readSettings());
    const auto service = co_await preparation.getPreferredDebridService();
    if (!service) {
        AppLogger::videoDebug(QStringLiteral("no debrid service, the link is played as stored"));
        co_return link;
    }
    AppLogger::videoDebug(QStringLiteral("unlocking the link with ") + displayName(*service));
    const auto unlocked = co_await preparation.unlockStreamingUrl(link, *service);
    if (!unlocked)
        throw StreamingException(QStringLiteral("Failed to resolve streaming URL with ") + displayName(*service),
            StreamingException::Reason::linkRefused);
    co_return *unlocked;
}

} // namespace

QCoro::Task<StreamingMedia> StreamingService::prepareStreamingMedia(Media media)
{
    try {
        const QString link = media.debridServiceId().value_or(QString());
        // Stored links can carry a token: only their length is logged.
        AppLogger::videoDebug(QStringLiteral("Preparing the stream of %1 (stored link of %2 characters)")
                                  .arg(media.title())
                                  .arg(link.size()));
        if (link.isEmpty())
            throw StreamingException(QStringLiteral("No streaming URL available. Please process the torrent first."));
        if (!WebAddress::isHttp(link))
            throw StreamingException(QStringLiteral("Invalid streaming URL format"));

        const QString url = co_await resolveLink(link);
        // An unlocked link is refused like a stored one: it is handed to mpv as it is.
        if (!WebAddress::isHttp(url))
            throw StreamingException(QStringLiteral("Invalid streaming URL format"));
        AppLogger::videoDebug(QStringLiteral("stream ready (link of %1 characters)").arg(url.size()));
        co_return StreamingMedia{url, requestHeaders()};
    } catch (const std::exception &error) {
        AppLogger::e(QStringLiteral("stream preparation failed"), errorText(error));
        throw;
    }
}

void StreamingService::logPlayerState(const Player &player)
{
    AppLogger::videoDebug(
        QStringLiteral("Player state: playing %1, buffering %2, position %3s, duration %4s, video %5x%6")
            .arg(player.isPlaying() ? QStringLiteral("yes") : QStringLiteral("no"),
                player.isBuffering() ? QStringLiteral("yes") : QStringLiteral("no"))
            .arg(qint64(player.position()))
            .arg(qint64(player.duration()))
            .arg(player.width())
            .arg(player.height()));
}

HttpHeaders StreamingService::requestHeaders()
{
    return {{QStringLiteral("User-Agent"), AppConfig::current().playerUserAgent},
        {QStringLiteral("Accept"), QStringLiteral("*/*")},
        {QStringLiteral("Accept-Encoding"), QStringLiteral("identity")}};
}
