#include "cast_button_state.h"

#include "services/cast/cast_service.h"

CastButtonState::CastButtonState(QObject *parent)
    : QObject(parent)
    , m_service(&CastService::instance())
{
}
