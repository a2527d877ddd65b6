#include "unified_debrid_service.h"

#include "services/settings_service.h"
#include "utils/logging.h"

ZERLITH_LOGGER(lcDebrid, "debrid")

namespace {

DebridUploadResult wrapped(const AllDebridUploadResult &result)
{
    return DebridUploadResult{result.id, result.success, result.error, DebridService::alldebrid};
}

DebridUploadResult wrapped(const OffcloudUploadResult &result)
{
    return DebridUploadResult{result.requestId, result.success, result.error, DebridService::offcloud};
}

DebridMagnetStatus neutral(AllDebridMagnetStatus status)
{
    switch (status) {
    case AllDebridMagnetStatus::processing:
        return DebridMagnetStatus::processing;
    case AllDebridMagnetStatus::ready:
        return DebridMagnetStatus::ready;
    case AllDebridMagnetStatus::error:
        break;
    }
    return DebridMagnetStatus::error;
}

DebridMagnetStatus neutral(OffcloudMagnetStatus status)
{
    switch (status) {
    case OffcloudMagnetStatus::processing:
        return DebridMagnetStatus::processing;
    case OffcloudMagnetStatus::ready:
        return DebridMagnetStatus::ready;
    case OffcloudMagnetStatus::error:
        break;
    }
    return DebridMagnetStatus::error;
}

void logOutcome(const DebridUploadResult &result)
{
    if (result.success)
        qCDebug(lcDebrid).noquote() << "✅" << displayName(result.service) << "upload gave job"
                                    << result.id.value_or(QString());
    else
        qCDebug(lcDebrid).noquote() << "❌" << displayName(result.service)
                                    << "upload failed:" << result.error.value_or(QString());
}

} // namespace

UnifiedDebridService::UnifiedDebridService()
    : m_settings(&SettingsService::instance())
    , m_allDebrid(*m_settings)
    , m_offcloud(*m_settings)
{
}

QCoro::Task<std::optional<DebridService>> UnifiedDebridService::getPreferredDebridService()
{
    const auto named = co_await m_settings->getPreferredDebridService();
    const QString name = named.value_or(QString()).toLower();
    if (name == QLatin1String("offcloud")) {
        const auto key = co_await m_settings->getOffcloudApiKey();
        if (key)
            co_return DebridService::offcloud;
        qCWarning(lcDebrid) << "⚠️ Offcloud is chosen but has no key";
    } else if (name == QLatin1String("alldebrid")) {
        const auto key = co_await m_allDebrid.apiKey();
        if (key)
            co_return DebridService::alldebrid;
        qCWarning(lcDebrid) << "⚠️ AllDebrid is chosen but has no key";
    }
    // The AllDebrid client's own reading of the key: a key stored for Offcloud never counts here.
    const auto allDebridKey = co_await m_allDebrid.apiKey();
    if (allDebridKey)
        co_return DebridService::alldebrid;
    const auto offcloudKey = co_await m_settings->getOffcloudApiKey();
    if (offcloudKey)
        co_return DebridService::offcloud;
    qCWarning(lcDebrid) << "⚠️ no debrid service configured";
    co_return std::nullopt;
}

QCoro::Task<DebridUploadResult> UnifiedDebridService::uploadMagnet(QString magnetLink)
{
    const auto service = co_await getPreferredDebridService();
    if (!service) {
        qCCritical(lcDebrid) << "❌ no debrid service configured, the magnet link is not uploaded";
        co_return DebridUploadResult{
            std::nullopt, false, QStringLiteral("No debrid service configured"), DebridService::alldebrid};
    }
    qCDebug(lcDebrid).noquote() << "🧲 uploading a magnet link to" << displayName(*service);
    DebridUploadResult result;
    if (*service == DebridService::alldebrid) {
        const auto answer = co_await m_allDebrid.uploadMagnet(magnetLink);
        result = wrapped(answer);
    } else {
        const auto answer = co_await m_offcloud.uploadMagnet(magnetLink);
        result = wrapped(answer);
    }
    logOutcome(result);
    co_return result;
}

QCoro::Task<std::optional<DebridUploadResult>> UnifiedDebridService::uploadTorrent(QString address)
{
    const auto service = co_await getPreferredDebridService();
    if (!service) {
        qCWarning(lcDebrid) << "⚠️ no debrid service configured, the torrent is not uploaded";
        co_return std::nullopt;
    }
    qCDebug(lcDebrid).noquote() << "📤 uploading a torrent by address to" << displayName(*service);
    DebridUploadResult result;
    if (*service == DebridService::alldebrid) {
        const auto answer = co_await m_allDebrid.uploadTorrent(address);
        if (!answer)
            co_return std::nullopt;
        result = wrapped(*answer);
    } else {
        const auto answer = co_await m_offcloud.uploadTorrent(address);
        result = wrapped(answer);
    }
    logOutcome(result);
    co_return result;
}

QCoro::Task<std::optional<DebridUploadResult>> UnifiedDebridService::uploadTorrentFile(PickedFile file)
{
    const auto service = co_await getPreferredDebridService();
    if (!service) {
        qCWarning(lcDebrid) << "⚠️ no debrid service configured, the torrent file is not uploaded";
        co_return std::nullopt;
    }
    qCDebug(lcDebrid).noquote() << "📤 uploading" << file.name << "to" << displayName(*service);
    DebridUploadResult result;
    if (*service == DebridService::alldebrid) {
        const auto answer = co_await m_allDebrid.uploadTorrentFile(file);
        result = wrapped(answer);
    } else {
        const auto answer = co_await m_offcloud.uploadTorrentFile(file);
        result = wrapped(answer);
    }
    logOutcome(result);
    co_return result;
}

QCoro::Task<std::optional<DebridStatusResult>> UnifiedDebridService::checkMagnetStatus(
    QString id, DebridService service)
{
    qCDebug(lcDebrid).noquote() << "🔍 checking job" << id << "with" << displayName(service);
    if (service == DebridService::alldebrid) {
        const auto answer = co_await m_allDebrid.checkMagnetStatus(id);
        if (!answer)
            co_return std::nullopt;
        co_return DebridStatusResult{neutral(answer->status), answer->link};
    }
    const auto answer = co_await m_offcloud.checkMagnetStatus(id);
    if (!answer)
        co_return std::nullopt;
    co_return DebridStatusResult{neutral(answer->status), answer->url};
}

QCoro::Task<std::optional<UnifiedTorrentInfo>> UnifiedDebridService::getTorrentInfo(QString id)
{
    const auto service = co_await getPreferredDebridService();
    if (!service) {
        qCWarning(lcDebrid) << "⚠️ no debrid service configured, no files for job" << id;
        co_return std::nullopt;
    }
    qCDebug(lcDebrid).noquote() << "🔍 files of job" << id << "from" << displayName(*service);
    if (*service == DebridService::alldebrid)
        co_return co_await m_allDebrid.getTorrentInfo(id);
    co_return co_await m_offcloud.getTorrentInfo(id);
}

QCoro::Task<std::optional<QString>> UnifiedDebridService::unlockStreamingUrl(QString link, DebridService service)
{
    qCDebug(lcDebrid).noquote() << "🔓 resolving a link with" << displayName(service);
    if (service == DebridService::alldebrid)
        co_return co_await m_allDebrid.unlockStreamingUrl(link);
    co_return co_await m_offcloud.unlockStreamingUrl(link);
}
