#pragma once

#include "state/provider_container.h"

#include <optional>

// The interface language the user chose (a language code), or nothing for the system's choice
// among English and French. Remembered in the preference "selected_locale".
class LocaleNotifier : public StateNotifier<std::optional<QString>>
{
    Q_OBJECT

public:
    LocaleNotifier();

    // The language for a saved choice, or the system's choice among English and French.
    static QString effectiveLanguage(const std::optional<QString> &chosen);
    // The interface language in use.
    QString language() const { return effectiveLanguage(state()); }

    // Never raises; when the choice cannot be stored, nothing changes.
    QCoro::Task<void> setLocale(QString languageCode);

    static inline const QString selectedLocaleKey = QStringLiteral("selected_locale");

private:
    void readSaved();
};

extern const Provider<LocaleNotifier> localeProvider;
