#include "signup_onboarding_state.h"

#include "app/app_config.h"
#include "utils/link_opener.h"

SignupOnboardingState::SignupOnboardingState(QObject *parent)
    : SignupStateBase(PageCount, parent)
{
}

bool SignupOnboardingState::canContinueName() const
{
    return !name().trimmed().isEmpty();
}

bool SignupOnboardingState::canContinueCredentials() const
{
    // QString::size() counts UTF-16 code units.
    return !email().trimmed().isEmpty() && password().size() >= minimumPasswordLength;
}

bool SignupOnboardingState::canSubmitKey() const
{
    return !alldebridKey().trimmed().isEmpty();
}

bool SignupOnboardingState::showsAlldebridConfig() const
{
    return m_selectedService == QStringLiteral("alldebrid");
}

QString SignupOnboardingState::stepText() const
{
    return QStringLiteral("Étape %1 sur %2").arg(currentPage() + 1).arg(int(PageCount));
}

double SignupOnboardingState::progress() const
{
    return double(currentPage() + 1) / int(PageCount);
}

QString SignupOnboardingState::keyLinkText() const
{
    return QStringLiteral("Obtenir ma clé sur ") + allDebridHost();
}

void SignupOnboardingState::nextPage()
{
    bool allowed = false;
    switch (currentPage()) {
    case Welcome:
        allowed = true;
        break;
    case Name:
        allowed = canContinueName();
        break;
    case Credentials:
        allowed = canContinueCredentials();
        break;
    case DebridSelection:
        allowed = canContinueService();
        break;
    default:
        break;
    }
    if (allowed)
        setCurrentPage(currentPage() + 1);
}

void SignupOnboardingState::configureLater()
{
    if (currentPage() == DebridSelection)
        setCurrentPage(DebridConfig);
}

void SignupOnboardingState::selectService(const QString &service)
{
    if (service != QStringLiteral("alldebrid") || m_selectedService == service)
        return;
    m_selectedService = service;
    Q_EMIT selectedServiceChanged();
}

void SignupOnboardingState::submitName()
{
    if (currentPage() == Name && canContinueName())
        nextPage();
}

void SignupOnboardingState::submitKey()
{
    if (canSubmitKey())
        completeSignup();
}

void SignupOnboardingState::completeSignup()
{
    if (currentPage() != DebridConfig)
        return;
    startRegistration(email().trimmed(), password(), name().trimmed(), alldebridKey().trimmed(), QString(),
        m_selectedService, Completion);
}

void SignupOnboardingState::openAllDebridSite()
{
    LinkOpener::openIfPossible(AppConfig::current().allDebridWebBase);
}
