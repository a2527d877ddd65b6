#include "responsive_signup_screen_state.h"

#include "app/app_config.h"

#include <QDesktopServices>

ResponsiveSignupScreenState::ResponsiveSignupScreenState(QObject *parent)
    : SignupStateBase(PageCount, parent)
{
}

void ResponsiveSignupScreenState::setPasswordShown(bool shown)
{
    if (shown == m_passwordShown)
        return;
    m_passwordShown = shown;
    Q_EMIT passwordShownChanged();
}

bool ResponsiveSignupScreenState::canContinuePersonalInfo() const
{
    // As typed: a name of one space is a name here.
    return !name().isEmpty() && !email().isEmpty() && !password().isEmpty();
}

QString ResponsiveSignupScreenState::keyLinkText() const
{
    return QStringLiteral("Get your API key from ") + allDebridHost();
}

void ResponsiveSignupScreenState::nextPage()
{
    if (currentPage() == Welcome || (currentPage() == PersonalInfo && canContinuePersonalInfo()))
        setCurrentPage(currentPage() + 1);
}

void ResponsiveSignupScreenState::registerAccount()
{
    if (currentPage() != ServiceConfig || loading())
        return;
    if (name().isEmpty() || email().isEmpty() || password().isEmpty()) {
        Q_EMIT snackBar(missingFieldsMessage, QColor(QStringLiteral("#E53935")), 4000);
        return;
    }
    const QString key = alldebridKey().trimmed();
    startRegistration(email().trimmed(), password(), name().trimmed(),
        key.isEmpty() ? std::nullopt : std::optional(key), std::nullopt, std::nullopt, Success);
}

void ResponsiveSignupScreenState::openAllDebridSite()
{
    QDesktopServices::openUrl(AppConfig::current().allDebridWebBase);
}
