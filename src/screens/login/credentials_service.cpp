#include "credentials_service.h"

#include "providers/auth_provider.h"
#include "services/platform/credential_store.h"
#include "services/user_preferences_service.h"

std::optional<QString> CredentialsService::savedEmail()
{
    const QString email = UserPreferencesService::instance().getString(AuthNotifier::savedEmailKey);
    return email.isNull() ? std::nullopt : std::optional<QString>(email);
}

QCoro::Task<QMap<QString, std::optional<QString>>> CredentialsService::loadCredentials()
{
    QMap<QString, std::optional<QString>> credentials;
    credentials.insert(QStringLiteral("email"), savedEmail());
    const CredentialStore store;
    const std::optional<QString> password = co_await store.read(AuthNotifier::savedPasswordKey);
    credentials.insert(QStringLiteral("password"), password);
    co_return credentials;
}
