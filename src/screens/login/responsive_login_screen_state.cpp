#include "responsive_login_screen_state.h"

#include "background_animation_service.h"

ResponsiveLoginScreenState::ResponsiveLoginScreenState(QObject *parent)
    : QObject(parent)
    , m_backgroundService(new BackgroundAnimationService(this))
{
}

ResponsiveLoginScreenState::~ResponsiveLoginScreenState()
{
    m_backgroundService->dispose();
}

void ResponsiveLoginScreenState::componentComplete()
{
    m_backgroundService->initialize();
}
