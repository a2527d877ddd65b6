#pragma once

#include "models/app_version.h"
#include "services/version_service.h"
#include "state/provider_container.h"

#include <optional>

// The update banner: shown with the offered update, or dismissed (keeping it).
struct UpdateNotificationState {
    bool isVisible = false;
    std::optional<UpdateInfo> updateInfo;

    // An updateInfo left out (none) keeps the current one.
    UpdateNotificationState copyWith(bool visible, std::optional<UpdateInfo> info = std::nullopt) const;

    bool operator==(const UpdateNotificationState &) const = default;
};

class UpdateNotificationNotifier : public StateNotifier<UpdateNotificationState>
{
    Q_OBJECT

public:
    UpdateNotificationNotifier() = default;

    void showUpdateNotification(const UpdateInfo &info);
    void dismissNotification();
};

// One VersionService per application scope, around the process's backend client.
extern const Provider<ServiceHolder<VersionService>> versionServiceProvider;
// An update check, dropped when nothing watches it.
extern const Provider<FutureHolder<UpdateInfo>> updateCheckProvider;
// Raising it runs refreshableUpdateCheckProvider again.
extern const Provider<StateHolder<int>> forceUpdateCheckProvider;
// An update check that runs again each time forceUpdateCheckProvider changes; dropped when
// nothing watches it.
extern const Provider<FutureHolder<UpdateInfo>> refreshableUpdateCheckProvider;
extern const Provider<UpdateNotificationNotifier> updateNotificationProvider;
