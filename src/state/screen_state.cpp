#include "state/screen_state.h"

#include "app/app_scope.h"

ScreenState::ScreenState(QObject *parent)
    : QObject(parent)
{
}

void ScreenState::componentComplete()
{
    if (auto *scope = AppScope::of(this)) {
        m_container = &scope->container();
        attach();
    }
}
