#include "home_screen_state.h"

HomeScreenState::HomeScreenState(QObject *parent)
    : ScreenState(parent)
{
}

void HomeScreenState::attach()
{
    m_auth = container()->watch(authProvider);
    connect(m_auth.watch(), &ProviderWatch::changed, this, &HomeScreenState::userChanged);
    Q_EMIT userChanged();
}

QString HomeScreenState::userName() const
{
    if (!m_auth)
        return {};
    const AuthState &state = m_auth->state();
    return state.hasValue() && state.value() ? state.value()->name : QString();
}

void HomeScreenState::logout()
{
    if (m_auth)
        m_auth->logout();
}
