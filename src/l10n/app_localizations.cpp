#include "app_localizations.h"

#include "app_localizations_en.h"
#include "app_localizations_fr.h"
#include "locale_utils.h"

const AppLocalizations &AppLocalizations::forLanguage(const QString &languageCode)
{
    static const AppLocalizationsEn english;
    static const AppLocalizationsFr french;

    if (LocaleUtils::canonicalLanguageCode(languageCode) == french.languageCode())
        return french;
    return english;
}

bool AppLocalizations::isSupported(const QString &languageCode)
{
    return supportedLanguageCodes().contains(LocaleUtils::canonicalLanguageCode(languageCode));
}

QList<QLocale> AppLocalizations::supportedLocales()
{
    return {QLocale(QLocale::English), QLocale(QLocale::French)};
}

QStringList AppLocalizations::supportedLanguageCodes()
{
    return {QStringLiteral("en"), QStringLiteral("fr")};
}
