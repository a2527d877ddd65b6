#pragma once

#include "app/app_config.h"
#include "models/app_version.h"

#include <QCoroTask>

class PocketBaseClient;

// Asks the backend's `versions` whether a newer build than the running one is published for our
// platform and build type, and falls back to the built-in entry when it offers nothing.
class VersionService
{
public:
    // The running version and build number, the query's platform and build type and the built-in
    // entry come from `config`.
    explicit VersionService(PocketBaseClient &pb, AppConfig config = AppConfig::current());

    // Never raises: every failure is logged and gives the built-in entry (when it is newer than
    // the running version) or the no-update result.
    QCoro::Task<UpdateInfo> checkForUpdates() const;

    // a is newer than b: the parts compared over the shorter list, the first difference decides,
    // and with all of them equal the longer list is newer (0.3.0 is newer than 0.3). Throws
    // VersionFormatError for a part that is no decimal integer.
    static bool isVersionNewer(const QString &a, const QString &b);

    // The entry offered when the backend offers nothing ("static-windows", the configured
    // fallback version and Windows download).
    static AppVersion builtInVersion(const AppConfig &config);

private:
    // Copies of everything they use: a check may outlive the service.
    static QCoro::Task<UpdateInfo> check(PocketBaseClient *pb, AppConfig config);
    static QCoro::Task<std::optional<UpdateInfo>> bestPublished(PocketBaseClient *pb, AppConfig config);

    PocketBaseClient *m_pb;
    AppConfig m_config;
};
