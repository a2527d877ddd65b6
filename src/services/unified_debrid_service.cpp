#include "unified_debrid_service.h"

#include "services/settings_service.h"
#include "utils/logging.h"

ZERLITH_LOGGER(lcDebrid, "debrid")

namespace {

DebridUploadResult wrapped(const AllDebridUploadResult &result)
{
    return DebridUploadResult{result.id, result.success, result.error, DebridService::alldebrid, result.ready,
        result.success ? DebridFailure::none : result.failure, result.errorCode};
}

DebridUploadResult wrapped(const OffcloudUploadResult &result)
{
    return DebridUploadResult{result.requestId, result.success, result.error, DebridService::offcloud, false,
        result.success ? DebridFailure::none : result.failure, result.errorCode};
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
        qCDebug(lcDebrid).noquote() << displayName(result.service) << "upload gave job"
                                    << result.id.value_or(QString());
    else
        qCWarning(lcDebrid).noquote() << displayName(result.service)
                                      << QStringLiteral("upload failed (%1):").arg(failureName(result.failure))
                                      << result.errorCode.value_or(QString());
}

std::optional<DebridService> preferredService(const DebridSettings &settings)
{
    const QString name = settings.preferredDebridService().value_or(QString()).trimmed().toLower();
    if (name == QLatin1String("offcloud")) {
        if (settings.offcloudApiKey())
            return DebridService::offcloud;
        qCWarning(lcDebrid) << "Offcloud is chosen but has no key";
    } else if (name == QLatin1String("alldebrid")) {
        if (AllDebridService::apiKeyIn(settings))
            return DebridService::alldebrid;
        qCWarning(lcDebrid) << "AllDebrid is chosen but has no key";
    }
    // The AllDebrid client's own reading of the key: a key stored for Offcloud never counts here.
    if (AllDebridService::apiKeyIn(settings))
        return DebridService::alldebrid;
    if (settings.offcloudApiKey())
        return DebridService::offcloud;
    qCWarning(lcDebrid) << "no debrid service configured";
    return std::nullopt;
}

using UnifiedDebrid::Clients;

QCoro::Task<std::optional<DebridService>> preferredServiceOf(Clients clients)
{
    co_return preferredService(co_await settingsForCall(clients.settings, std::move(clients.operationSettings)));
}

// What a call does with the user's provider, and what it gives when there is none.
template<typename R, typename Arg>
struct Dispatch {
    QString action; // "uploading a magnet link", for the log
    QString withoutOne; // what does not happen without a provider, for the log
    R none;
    QCoro::Task<R> (*viaAllDebrid)(AllDebridService, Arg);
    QCoro::Task<R> (*viaOffcloud)(OffcloudService, Arg);
};

// One reading of the settings picks the provider and gives its client the key.
template<typename R, typename Arg>
QCoro::Task<R> onPreferred(Clients clients, Dispatch<R, Arg> dispatch, Arg arg)
{
    const DebridSettings settings = co_await settingsForCall(clients.settings, clients.operationSettings);
    const auto service = preferredService(settings);
    if (!service) {
        qCWarning(lcDebrid).noquote() << "no debrid service configured," << dispatch.withoutOne;
        co_return dispatch.none;
    }
    qCDebug(lcDebrid).noquote() << dispatch.action << "with" << displayName(*service);
    if (*service == DebridService::alldebrid)
        co_return co_await dispatch.viaAllDebrid(clients.allDebrid.forOperation(settings), std::move(arg));
    co_return co_await dispatch.viaOffcloud(clients.offcloud.forOperation(settings), std::move(arg));
}

DebridUploadResult logged(DebridUploadResult result)
{
    logOutcome(result);
    return result;
}

QCoro::Task<DebridUploadResult> magnetViaAllDebrid(AllDebridService client, QString magnetLink)
{
    const auto answer = co_await client.uploadMagnet(magnetLink);
    co_return logged(wrapped(answer));
}

QCoro::Task<DebridUploadResult> magnetViaOffcloud(OffcloudService client, QString magnetLink)
{
    const auto answer = co_await client.uploadMagnet(magnetLink);
    co_return logged(wrapped(answer));
}

QCoro::Task<std::optional<DebridUploadResult>> torrentViaAllDebrid(AllDebridService client, QString address)
{
    const auto answer = co_await client.uploadTorrent(address);
    if (!answer)
        co_return std::nullopt;
    co_return logged(wrapped(*answer));
}

QCoro::Task<std::optional<DebridUploadResult>> torrentViaOffcloud(OffcloudService client, QString address)
{
    const auto answer = co_await client.uploadTorrent(address);
    co_return logged(wrapped(answer));
}

QCoro::Task<std::optional<DebridUploadResult>> fileViaAllDebrid(AllDebridService client, PickedFile file)
{
    const auto answer = co_await client.uploadTorrentFile(file);
    co_return logged(wrapped(answer));
}

QCoro::Task<std::optional<DebridUploadResult>> fileViaOffcloud(OffcloudService client, PickedFile file)
{
    const auto answer = co_await client.uploadTorrentFile(file);
    co_return logged(wrapped(answer));
}

QCoro::Task<std::optional<UnifiedTorrentInfo>> infoViaAllDebrid(AllDebridService client, QString id)
{
    co_return co_await client.getTorrentInfo(id);
}

QCoro::Task<std::optional<UnifiedTorrentInfo>> infoViaOffcloud(OffcloudService client, QString id)
{
    co_return co_await client.getTorrentInfo(id);
}

QCoro::Task<std::optional<DebridStatusResult>> checkMagnetStatusWith(AllDebridService allDebrid,
    OffcloudService offcloud, QString id, DebridService service, std::optional<EpisodeCode> episode)
{
    qCDebug(lcDebrid).noquote() << "checking job" << id << "with" << displayName(service);
    if (service == DebridService::alldebrid) {
        const auto answer = co_await allDebrid.checkMagnetStatus(id, episode);
        if (!answer)
            co_return std::nullopt;
        co_return DebridStatusResult{
            neutral(answer->status), answer->link, answer->fileName, answer->failure, answer->errorCode};
    }
    const auto answer = co_await offcloud.checkMagnetStatus(id, episode);
    if (!answer)
        co_return std::nullopt;
    co_return DebridStatusResult{
        neutral(answer->status), answer->url, answer->fileName, answer->failure, answer->errorCode};
}

QCoro::Task<std::optional<QString>> unlockStreamingUrlWith(
    AllDebridService allDebrid, OffcloudService offcloud, QString link, DebridService service)
{
    qCDebug(lcDebrid).noquote() << "resolving a link with" << displayName(service);
    if (service == DebridService::alldebrid)
        co_return co_await allDebrid.unlockStreamingUrl(link);
    co_return co_await offcloud.unlockStreamingUrl(link);
}

QCoro::Task<std::optional<UnifiedFile>> unlockFileWith(AllDebridService allDebrid, QString link, DebridService service)
{
    if (service != DebridService::alldebrid)
        co_return std::nullopt;
    qCDebug(lcDebrid) << "unlocking a file link with AllDebrid";
    co_return co_await allDebrid.unlockFile(link);
}

} // namespace

UnifiedDebridService::UnifiedDebridService()
    : m_clients{&SettingsService::instance(), std::nullopt, AllDebridService(SettingsService::instance()),
        OffcloudService(SettingsService::instance())}
{
}

QCoro::Task<DebridSettings> UnifiedDebridService::readSettings() const
{
    return m_clients.settings->read();
}

UnifiedDebridService UnifiedDebridService::forOperation(DebridSettings settings) const
{
    UnifiedDebridService facade = *this;
    facade.m_clients.allDebrid = m_clients.allDebrid.forOperation(settings);
    facade.m_clients.offcloud = m_clients.offcloud.forOperation(settings);
    facade.m_clients.operationSettings = std::move(settings);
    return facade;
}

QCoro::Task<std::optional<DebridService>> UnifiedDebridService::getPreferredDebridService() const
{
    return preferredServiceOf(m_clients);
}

QCoro::Task<DebridUploadResult> UnifiedDebridService::uploadMagnet(QString magnetLink) const
{
    const DebridUploadResult none{std::nullopt, false, QStringLiteral("No debrid service configured"),
        DebridService::alldebrid, false, DebridFailure::missingKey};
    const Dispatch<DebridUploadResult, QString> dispatch{QStringLiteral("uploading a magnet link"),
        QStringLiteral("the magnet link is not uploaded"), none, &magnetViaAllDebrid, &magnetViaOffcloud};
    return onPreferred(m_clients, dispatch, std::move(magnetLink));
}

QCoro::Task<std::optional<DebridUploadResult>> UnifiedDebridService::uploadTorrent(QString address) const
{
    const Dispatch<std::optional<DebridUploadResult>, QString> dispatch{
        QStringLiteral("uploading a torrent by address"), QStringLiteral("the torrent is not uploaded"), std::nullopt,
        &torrentViaAllDebrid, &torrentViaOffcloud};
    return onPreferred(m_clients, dispatch, std::move(address));
}

QCoro::Task<std::optional<DebridUploadResult>> UnifiedDebridService::uploadTorrentFile(PickedFile file) const
{
    const Dispatch<std::optional<DebridUploadResult>, PickedFile> dispatch{QStringLiteral("uploading ") + file.name,
        QStringLiteral("the torrent file is not uploaded"), std::nullopt, &fileViaAllDebrid, &fileViaOffcloud};
    return onPreferred(m_clients, dispatch, std::move(file));
}

QCoro::Task<std::optional<DebridStatusResult>> UnifiedDebridService::checkMagnetStatus(
    QString id, DebridService service, std::optional<EpisodeCode> episode) const
{
    return checkMagnetStatusWith(m_clients.allDebrid, m_clients.offcloud, std::move(id), service, std::move(episode));
}

QCoro::Task<std::optional<UnifiedTorrentInfo>> UnifiedDebridService::getTorrentInfo(QString id) const
{
    const Dispatch<std::optional<UnifiedTorrentInfo>, QString> dispatch{
        QStringLiteral("reading the files of job ") + id, QStringLiteral("no files for job ") + id, std::nullopt,
        &infoViaAllDebrid, &infoViaOffcloud};
    return onPreferred(m_clients, dispatch, std::move(id));
}

QCoro::Task<std::optional<QString>> UnifiedDebridService::unlockStreamingUrl(QString link, DebridService service) const
{
    return unlockStreamingUrlWith(m_clients.allDebrid, m_clients.offcloud, std::move(link), service);
}

QCoro::Task<std::optional<UnifiedFile>> UnifiedDebridService::unlockFile(QString link, DebridService service) const
{
    return unlockFileWith(m_clients.allDebrid, std::move(link), service);
}
