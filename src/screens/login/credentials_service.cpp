#include "credentials_service.h"

#include "providers/auth_provider.h"
#include "services/platform/credential_store.h"
#include "services/user_preferences_service.h"

QCoro::Task<QMap<QString, std::optional<QString>>> CredentialsService::loadCredentials()
{
    QMap<QString, std::optional<QString>> credentials;
    const QString email = UserPreferencesService::instance().getString(AuthNotifier::savedEmailKey);
    credentials.insert(QStringLiteral("email"), email.isNull() ? std::nullopt : std::optional<QString>(email));
    credentials.insert(QStringLiteral("password"), co_await CredentialStore().read(AuthNotifier::savedPasswordKey));
    co_return credentials;
}
