#include "update_check_provider.h"

#include "services/pocketbase/pocketbase_service.h"

namespace {

QCoro::Task<UpdateInfo> checkWithService(ProviderRef ref)
{
    // The check copies what it needs, so it may outlive the service's holder.
    VersionService *service = ref.watch(versionServiceProvider)->service();
    UpdateInfo info = co_await service->checkForUpdates();
    co_return info;
}

QCoro::Task<UpdateInfo> checkAgainOnDemand(ProviderRef ref)
{
    ref.watch(forceUpdateCheckProvider);
    VersionService *service = ref.watch(versionServiceProvider)->service();
    UpdateInfo info = co_await service->checkForUpdates();
    co_return info;
}

} // namespace

const Provider<ServiceHolder<VersionService>> versionServiceProvider(
    QStringLiteral("versionServiceProvider"), [](ProviderRef) {
        return new ServiceHolder<VersionService>(std::make_unique<VersionService>(PocketBaseService::instance().pb()));
    });

const Provider<FutureHolder<UpdateInfo>> updateCheckProvider(
    QStringLiteral("updateCheckProvider"),
    [](ProviderRef ref) { return new FutureHolder<UpdateInfo>(ref, &checkWithService); }, ProviderOptions{true, false});

const Provider<StateHolder<int>> forceUpdateCheckProvider(
    QStringLiteral("forceUpdateCheckProvider"), [](ProviderRef) { return new StateHolder<int>(0); });

const Provider<FutureHolder<UpdateInfo>> refreshableUpdateCheckProvider(
    QStringLiteral("refreshableUpdateCheckProvider"),
    [](ProviderRef ref) { return new FutureHolder<UpdateInfo>(ref, &checkAgainOnDemand); },
    ProviderOptions{true, false});

const Provider<UpdateNotificationNotifier> updateNotificationProvider(
    QStringLiteral("updateNotificationProvider"), [](ProviderRef) { return new UpdateNotificationNotifier(); });

UpdateNotificationState UpdateNotificationState::copyWith(bool visible, std::optional<UpdateInfo> info) const
{
    UpdateNotificationState copy = *this;
    copy.isVisible = visible;
    if (info)
        copy.updateInfo = std::move(info);
    return copy;
}

void UpdateNotificationNotifier::showUpdateNotification(const UpdateInfo &info)
{
    setState(state().copyWith(true, info));
}

void UpdateNotificationNotifier::dismissNotification()
{
    setState(state().copyWith(false));
}
