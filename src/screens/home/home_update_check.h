#pragma once

#include <QCoroTask>
#include <QPointer>

class ProviderContainer;

// The home screen's update check. It belongs to the application scope, not to the screen that
// starts it: a check still waiting when the screen goes runs to its end and still shows the
// banner, for the next home screen.
namespace HomeUpdateCheck {

// Starts waiting for the refreshable check, then raises the counter that makes it run afresh.
void start(ProviderContainer *scope);

// Waits for the refreshable check of `scope` (the recomputed one when it is run again before it
// settles) and shows the banner when it offers a newer version. Ends when the scope goes.
QCoro::Task<void> showWhenNewer(QPointer<ProviderContainer> scope);

} // namespace HomeUpdateCheck
