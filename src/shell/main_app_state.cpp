#include "shell/main_app_state.h"

#include "l10n/qt_translations.h"
#include "l10n/texts.h"

MainAppState::MainAppState(QObject *parent)
    : ScreenState(parent)
{
}

QString MainAppState::effectiveLanguage(const std::optional<QString> &chosen)
{
    return LocaleNotifier::effectiveLanguage(chosen);
}

void MainAppState::attach()
{
    m_locale = container()->watch(localeProvider);
    connect(m_locale.watch(), &ProviderWatch::changed, this, &MainAppState::apply);
    apply();
}

void MainAppState::apply()
{
    const QString language = effectiveLanguage(m_locale->state());
    // Qt's catalogues first, so the one re-evaluation of the bindings picks up both.
    QtTranslations::setLanguage(language);
    Texts::instance()->setLanguage(language);
    if (language == m_language)
        return;
    m_language = language;
    Q_EMIT languageChanged();
}
