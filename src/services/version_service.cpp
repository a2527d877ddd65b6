#include "version_service.h"

#include "services/pocketbase/pb_filter.h"
#include "services/pocketbase/pocketbase_client.h"
#include "utils/error_text.h"
#include "utils/logging.h"

ZERLITH_LOGGER(lcVersion, "version")

namespace {

UpdateInfo offer(AppVersion version, UpdatePriority priority)
{
    UpdateInfo info;
    info.version = std::move(version);
    info.priority = priority;
    return info;
}

} // namespace

VersionService::VersionService(PocketBaseClient &pb, AppConfig config)
    : m_pb(&pb)
    , m_config(std::move(config))
{
}

QCoro::Task<UpdateInfo> VersionService::checkForUpdates() const
{
    return check(m_pb, m_config);
}

bool VersionService::isVersionNewer(const QString &a, const QString &b)
{
    const QList<qint64> left = versionParts(a);
    const QList<qint64> right = versionParts(b);
    const qsizetype common = std::min(left.size(), right.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (left[i] != right[i])
            return left[i] > right[i];
    }
    return left.size() > right.size();
}

AppVersion VersionService::builtInVersion(const AppConfig &config)
{
    AppVersion version;
    version.id = QStringLiteral("static-windows");
    version.versionNumber = config.fallbackVersion;
    version.platform = config.platform;
    version.buildType = config.buildType;
    version.downloadUrl = config.downloadWindows.toString();
    version.isCritical = false;
    version.isAvailable = true;
    version.buildNumber = 0;
    return version;
}

QCoro::Task<UpdateInfo> VersionService::check(PocketBaseClient *pb, AppConfig config)
{
    const QString current = config.appVersion;
    if (current.isEmpty()) {
        qCDebug(lcVersion) << "the running version is unknown, no update check";
        co_return UpdateInfo::noUpdate();
    }
    qCDebug(lcVersion).noquote() << "checking for updates, running" << current << "build" << config.buildNumber;

    std::optional<UpdateInfo> published = co_await bestPublished(pb, config);
    if (published)
        co_return *published;

    try {
        const AppVersion builtIn = builtInVersion(config);
        if (isVersionNewer(builtIn.versionNumber, current)) {
            qCDebug(lcVersion).noquote() << "offering the built-in version" << builtIn.versionNumber;
            co_return offer(builtIn, builtIn.isCritical ? UpdatePriority::Critical : UpdatePriority::Recommended);
        }
    } catch (...) {
        qCDebug(lcVersion).noquote() << "the built-in version could not be compared:"
                                     << errorText(std::current_exception());
    }
    qCDebug(lcVersion) << "no update";
    co_return UpdateInfo::noUpdate();
}

QCoro::Task<std::optional<UpdateInfo>> VersionService::bestPublished(PocketBaseClient *pb, AppConfig config)
{
    const QString current = config.appVersion;
    const int installedBuild = config.buildNumber;
    try {
        ListOptions options;
        options.filter = pbFilter(QStringLiteral("(platform = {:platform} || platform = {:anyPlatform}) && build_type "
                                                 "= {:buildType} && is_available = true"),
            {{QStringLiteral("platform"), config.platform}, {QStringLiteral("anyPlatform"), QStringLiteral("all")},
                {QStringLiteral("buildType"), config.buildType}});
        options.sort = QStringLiteral("-created");
        const QString collection = QStringLiteral("versions");
        const ResultList list = co_await pb->collection(collection).getList(1, 50, options);

        std::optional<AppVersion> best;
        UpdatePriority priority = UpdatePriority::None;
        for (const auto &record : list.items) {
            const AppVersion version = AppVersion::fromRecord(record);
            const bool candidate = version.isNewerThan(current)
                || (version.versionNumber == current && installedBuild < version.buildNumber);
            if (!candidate)
                continue;
            if (best && !version.isNewerThan(best->versionNumber))
                continue;
            best = version;
            if (version.isCritical)
                priority = UpdatePriority::Critical;
            else if (priority != UpdatePriority::Critical)
                priority = UpdatePriority::Recommended;
        }
        if (best) {
            qCDebug(lcVersion).noquote() << "published update" << best->versionNumber << "build" << best->buildNumber
                                         << (priority == UpdatePriority::Critical ? "(critical)" : "(recommended)");
            co_return offer(*best, priority);
        }
        qCDebug(lcVersion) << "no newer version published";
    } catch (...) {
        qCDebug(lcVersion).noquote() << "the published versions could not be checked:"
                                     << errorText(std::current_exception());
    }
    co_return std::nullopt;
}
