#include "debrid_service.h"

#include <QRegularExpression>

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

QString failureName(DebridFailure failure)
{
    switch (failure) {
    case DebridFailure::none:
        return QStringLiteral("none");
    case DebridFailure::missingKey:
        return QStringLiteral("missingKey");
    case DebridFailure::badKey:
        return QStringLiteral("badKey");
    case DebridFailure::badLink:
        return QStringLiteral("badLink");
    case DebridFailure::notPremium:
        return QStringLiteral("notPremium");
    case DebridFailure::limit:
        return QStringLiteral("limit");
    case DebridFailure::jobFailed:
        return QStringLiteral("jobFailed");
    case DebridFailure::serviceDown:
        return QStringLiteral("serviceDown");
    case DebridFailure::other:
        break;
    }
    return QStringLiteral("other");
}

std::optional<DebridService> serviceOfJob(const QString &id)
{
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,19}$"));
    static const QRegularExpression hexadecimal(QStringLiteral("^[0-9a-fA-F]{24}$"));
    if (number.match(id).hasMatch())
        return DebridService::alldebrid;
    if (hexadecimal.match(id).hasMatch())
        return DebridService::offcloud;
    return std::nullopt;
}
