#include "locale_provider.h"

#include "l10n/app_localizations.h"
#include "l10n/locale_utils.h"
#include "services/user_preferences_service.h"
#include "utils/logging.h"

#include <QTimer>

ZERLITH_LOGGER(lcLocale, "locale")

const Provider<LocaleNotifier> localeProvider(
    QStringLiteral("localeProvider"), [](ProviderRef) { return new LocaleNotifier(); });

LocaleNotifier::LocaleNotifier()
    : StateNotifier(std::nullopt)
{
    QTimer::singleShot(0, this, &LocaleNotifier::readSaved);
}

QString LocaleNotifier::effectiveLanguage(const std::optional<QString> &chosen)
{
    if (chosen && AppLocalizations::isSupported(*chosen))
        return LocaleUtils::canonicalLanguageCode(*chosen);
    return LocaleUtils::systemChoice();
}

void LocaleNotifier::readSaved()
{
    const QString saved = UserPreferencesService::instance().getString(selectedLocaleKey);
    const QString code = LocaleUtils::canonicalLanguageCode(saved);
    if (!code.isEmpty() && state() != code)
        setState(code);
}

QCoro::Task<void> LocaleNotifier::setLocale(QString languageCode)
{
    const QString code = LocaleUtils::canonicalLanguageCode(languageCode);
    if (code.isEmpty() || !UserPreferencesService::instance().setString(selectedLocaleKey, code)) {
        qCDebug(lcLocale).noquote() << "the interface language could not be saved";
        co_return;
    }
    setState(code);
}
