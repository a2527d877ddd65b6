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

QCoro::Task<std::optional<DebridService>> preferredService(SettingsService *settings, AllDebridService allDebrid)
{
    const auto named = co_await settings->getPreferredDebridService();
    const QString name = named.value_or(QString()).trimmed().toLower();
    if (name == QLatin1String("offcloud")) {
        const auto key = co_await settings->getOffcloudApiKey();
        if (key)
            co_return DebridService::offcloud;
        qCWarning(lcDebrid) << "⚠️ Offcloud is chosen but has no key";
    } else if (name == QLatin1String("alldebrid")) {
        const auto key = co_await allDebrid.apiKey();
        if (key)
            co_return DebridService::alldebrid;
        qCWarning(lcDebrid) << "⚠️ AllDebrid is chosen but has no key";
    }
    // The AllDebrid client's own reading of the key: a key stored for Offcloud never counts here.
    const auto allDebridKey = co_await allDebrid.apiKey();
    if (allDebridKey)
        co_return DebridService::alldebrid;
    const auto offcloudKey = co_await settings->getOffcloudApiKey();
    if (offcloudKey)
        co_return DebridService::offcloud;
    qCWarning(lcDebrid) << "⚠️ no debrid service configured";
    co_return std::nullopt;
}

QCoro::Task<DebridUploadResult> uploadMagnetWith(
    SettingsService *settings, AllDebridService allDebrid, OffcloudService offcloud, QString magnetLink)
{
    const auto service = co_await preferredService(settings, allDebrid);
    if (!service) {
        qCCritical(lcDebrid) << "❌ no debrid service configured, the magnet link is not uploaded";
        co_return DebridUploadResult{
            std::nullopt, false, QStringLiteral("No debrid service configured"), DebridService::alldebrid};
    }
    qCDebug(lcDebrid).noquote() << "🧲 uploading a magnet link to" << displayName(*service);
    DebridUploadResult result;
    if (*service == DebridService::alldebrid) {
        const auto answer = co_await allDebrid.uploadMagnet(magnetLink);
        result = wrapped(answer);
    } else {
        const auto answer = co_await offcloud.uploadMagnet(magnetLink);
        result = wrapped(answer);
    }
    logOutcome(result);
    co_return result;
}

QCoro::Task<std::optional<DebridUploadResult>> uploadTorrentWith(
    SettingsService *settings, AllDebridService allDebrid, OffcloudService offcloud, QString address)
{
    const auto service = co_await preferredService(settings, allDebrid);
    if (!service) {
        qCWarning(lcDebrid) << "⚠️ no debrid service configured, the torrent is not uploaded";
        co_return std::nullopt;
    }
    qCDebug(lcDebrid).noquote() << "📤 uploading a torrent by address to" << displayName(*service);
    DebridUploadResult result;
    if (*service == DebridService::alldebrid) {
        const auto answer = co_await allDebrid.uploadTorrent(address);
        if (!answer)
            co_return std::nullopt;
        result = wrapped(*answer);
    } else {
        const auto answer = co_await offcloud.uploadTorrent(address);
        result = wrapped(answer);
    }
    logOutcome(result);
    co_return result;
}

QCoro::Task<std::optional<DebridUploadResult>> uploadTorrentFileWith(
    SettingsService *settings, AllDebridService allDebrid, OffcloudService offcloud, PickedFile file)
{
    const auto service = co_await preferredService(settings, allDebrid);
    if (!service) {
        qCWarning(lcDebrid) << "⚠️ no debrid service configured, the torrent file is not uploaded";
        co_return std::nullopt;
    }
    qCDebug(lcDebrid).noquote() << "📤 uploading" << file.name << "to" << displayName(*service);
    DebridUploadResult result;
    if (*service == DebridService::alldebrid) {
        const auto answer = co_await allDebrid.uploadTorrentFile(file);
        result = wrapped(answer);
    } else {
        const auto answer = co_await offcloud.uploadTorrentFile(file);
        result = wrapped(answer);
    }
    logOutcome(result);
    co_return result;
}

QCoro::Task<std::optional<DebridStatusResult>> checkMagnetStatusWith(
    AllDebridService allDebrid, OffcloudService offcloud, QString id, DebridService service)
{
    qCDebug(lcDebrid).noquote() << "🔍 checking job" << id << "with" << displayName(service);
    if (service == DebridService::alldebrid) {
        const auto answer = co_await allDebrid.checkMagnetStatus(id);
        if (!answer)
            co_return std::nullopt;
        co_return DebridStatusResult{neutral(answer->status), answer->link};
    }
    const auto answer = co_await offcloud.checkMagnetStatus(id);
    if (!answer)
        co_return std::nullopt;
    co_return DebridStatusResult{neutral(answer->status), answer->url};
}

QCoro::Task<std::optional<UnifiedTorrentInfo>> getTorrentInfoWith(
    SettingsService *settings, AllDebridService allDebrid, OffcloudService offcloud, QString id)
{
    const auto service = co_await preferredService(settings, allDebrid);
    if (!service) {
        qCWarning(lcDebrid) << "⚠️ no debrid service configured, no files for job" << id;
        co_return std::nullopt;
    }
    qCDebug(lcDebrid).noquote() << "🔍 files of job" << id << "from" << displayName(*service);
    if (*service == DebridService::alldebrid)
        co_return co_await allDebrid.getTorrentInfo(id);
    co_return co_await offcloud.getTorrentInfo(id);
}

QCoro::Task<std::optional<QString>> unlockStreamingUrlWith(
    AllDebridService allDebrid, OffcloudService offcloud, QString link, DebridService service)
{
    qCDebug(lcDebrid).noquote() << "🔓 resolving a link with" << displayName(service);
    if (service == DebridService::alldebrid)
        co_return co_await allDebrid.unlockStreamingUrl(link);
    co_return co_await offcloud.unlockStreamingUrl(link);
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
    return preferredService(m_settings, m_allDebrid);
}

QCoro::Task<DebridUploadResult> UnifiedDebridService::uploadMagnet(QString magnetLink)
{
    return uploadMagnetWith(m_settings, m_allDebrid, m_offcloud, std::move(magnetLink));
}

QCoro::Task<std::optional<DebridUploadResult>> UnifiedDebridService::uploadTorrent(QString address)
{
    return uploadTorrentWith(m_settings, m_allDebrid, m_offcloud, std::move(address));
}

QCoro::Task<std::optional<DebridUploadResult>> UnifiedDebridService::uploadTorrentFile(PickedFile file)
{
    return uploadTorrentFileWith(m_settings, m_allDebrid, m_offcloud, std::move(file));
}

QCoro::Task<std::optional<DebridStatusResult>> UnifiedDebridService::checkMagnetStatus(
    QString id, DebridService service)
{
    return checkMagnetStatusWith(m_allDebrid, m_offcloud, std::move(id), service);
}

QCoro::Task<std::optional<UnifiedTorrentInfo>> UnifiedDebridService::getTorrentInfo(QString id)
{
    return getTorrentInfoWith(m_settings, m_allDebrid, m_offcloud, std::move(id));
}

QCoro::Task<std::optional<QString>> UnifiedDebridService::unlockStreamingUrl(QString link, DebridService service)
{
    return unlockStreamingUrlWith(m_allDebrid, m_offcloud, std::move(link), service);
}
