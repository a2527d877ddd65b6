#pragma once

#include <QCoroTask>
#include <QMap>
#include <QString>

#include <optional>

// Reads the remembered login: the e-mail from the preferences, the password from the platform's
// credential store.
class CredentialsService
{
public:
    // Two keys, "email" and "password"; a value that is not remembered is nothing. Failures of
    // the stores are raised to the caller.
    static QCoro::Task<QMap<QString, std::optional<QString>>> loadCredentials();
    // The remembered e-mail alone, at once (the preferences answer without waiting).
    static std::optional<QString> savedEmail();
};
