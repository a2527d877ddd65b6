#include "home_update_check.h"

#include "providers/update_check_provider.h"
#include "utils/logging.h"

#include <QCoroSignal>

ZERLITH_LOGGER(lcHomeUpdate, "home")

namespace HomeUpdateCheck {

void start(ProviderContainer *scope)
{
    if (!scope)
        return;
    showWhenNewer(QPointer<ProviderContainer>(scope));
    auto *counter = scope->read(forceUpdateCheckProvider);
    counter->setValue(counter->value() + 1);
}

QCoro::Task<void> showWhenNewer(QPointer<ProviderContainer> scope)
{
    if (!scope)
        co_return;
    Watched<FutureHolder<UpdateInfo>> check = scope->watch(refreshableUpdateCheckProvider);
    ProviderWatch *watch = check.watch();
    // A scope that goes wakes the wait, which then finds it gone.
    QObject::connect(scope, &QObject::destroyed, watch, [watch] { Q_EMIT watch->changed(); });
    while (true) {
        if (!scope || !check.get())
            co_return;
        const AsyncValue<UpdateInfo> &state = check->state();
        if (state.hasError()) {
            qCDebug(lcHomeUpdate).noquote() << "the update check failed:" << state.errorText();
            co_return;
        }
        if (state.hasValue())
            break;
        co_await qCoro(watch, &ProviderWatch::changed);
    }
    const UpdateInfo info = check->state().value();
    if (info.hasUpdate())
        scope->read(updateNotificationProvider)->showUpdateNotification(info);
}

} // namespace HomeUpdateCheck
