#include "debrid_service.h"

QString displayName(DebridService service)
{
    switch (service) {
    case DebridService::offcloud:
        return QStringLiteral("Offcloud");
    case DebridService::alldebrid:
        return QStringLiteral("AllDebrid");
    }
    return {};
}

QString settingsName(DebridService service)
{
    switch (service) {
    case DebridService::offcloud:
        return QStringLiteral("offcloud");
    case DebridService::alldebrid:
        return QStringLiteral("alldebrid");
    }
    return {};
}

QString statusName(DebridMagnetStatus status)
{
    switch (status) {
    case DebridMagnetStatus::processing:
        return QStringLiteral("processing");
    case DebridMagnetStatus::ready:
        return QStringLiteral("ready");
    case DebridMagnetStatus::error:
        return QStringLiteral("error");
    }
    return {};
}
