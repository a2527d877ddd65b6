#pragma once

#include "providers/locale_provider.h"
#include "state/screen_state.h"

#include <QtQml/qqmlregistration.h>

// The application shell's state: the interface language, from the saved choice or the system's.
class MainAppState : public ScreenState
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString language READ language NOTIFY languageChanged)

public:
    explicit MainAppState(QObject *parent = nullptr);

    QString language() const { return m_language; }

    // The language for a saved choice, or the system's choice among English and French.
    static QString effectiveLanguage(const std::optional<QString> &chosen);

Q_SIGNALS:
    void languageChanged();

protected:
    void attach() override;

private:
    void apply();

    Watched<LocaleNotifier> m_locale;
    QString m_language;
};
