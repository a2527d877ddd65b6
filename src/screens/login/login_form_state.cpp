#include "login_form_state.h"

#include "credentials_service.h"
#include "l10n/app_localizations.h"
#include "l10n/texts.h"
#include "utils/logging.h"

#include <utility>

ZERLITH_LOGGER(lcLogin, "login")

LoginFormState::LoginFormState(QObject *parent)
    : ScreenState(parent)
{
    connect(Texts::instance(), &Texts::languageChanged, this, &LoginFormState::stateChanged);
}

void LoginFormState::attach()
{
    m_auth = container()->watch(authProvider);
    m_loginError = container()->watch(loginErrorProvider);
    connect(m_auth.watch(), &ProviderWatch::changed, this, [this] {
        const bool wasLoading = std::exchange(m_wasLoading, loading());
        Q_EMIT stateChanged();
        if (wasLoading && !loading() && m_auth->state().hasError())
            Q_EMIT signInFailed();
    });
    connect(m_loginError.watch(), &ProviderWatch::changed, this, &LoginFormState::stateChanged);
    Q_EMIT stateChanged();
    loadSavedCredentials();
}

bool LoginFormState::loading() const
{
    return m_auth && m_auth->isSigningIn();
}

QString LoginFormState::messageFor(const QString &code)
{
    const AppLocalizations &texts = Texts::instance()->texts();
    if (code == QLatin1String("invalid_credentials"))
        return texts.invalidCredentials();
    if (code == QLatin1String("too_many_attempts"))
        return texts.tooManySignInAttempts();
    if (code == QLatin1String("network_error"))
        return texts.networkError();
    return texts.unknownError();
}

QString LoginFormState::errorMessage() const
{
    if (!m_auth || loading())
        return {};
    if (const auto &code = m_loginError->state())
        return messageFor(*code);
    const AuthState &state = m_auth->state();
    if (!state.hasError())
        return {};
    if (const auto authError = state.errorAs<AuthException>())
        return messageFor(authError->code());
    return Texts::instance()->texts().invalidCredentials();
}

void LoginFormState::login(const QString &email, const QString &password)
{
    if (!m_auth)
        return;
    m_loginError->clearError();
    m_auth->login(email, password);
}

void LoginFormState::cancelLogin()
{
    if (m_auth)
        m_auth->cancelLogin();
}

void LoginFormState::Field::edit(const QString &value, LoginFormState *form, void (LoginFormState::*changed)())
{
    if (value == text)
        return;
    text = value;
    edited = true;
    Q_EMIT(form->*changed)();
}

void LoginFormState::Field::prefill(
    const std::optional<QString> &value, LoginFormState *form, void (LoginFormState::*changed)())
{
    if (!value || filled || edited)
        return;
    filled = true;
    if (*value == text)
        return;
    text = *value;
    Q_EMIT(form->*changed)();
}

QCoro::Task<void> LoginFormState::loadSavedCredentials()
{
    QPointer<LoginFormState> self(this);
    // The e-mail shows at once; the password follows when the credential store answers.
    m_email.prefill(CredentialsService::savedEmail(), this, &LoginFormState::emailChanged);
    try {
        const auto credentials = co_await CredentialsService::loadCredentials();
        if (!self)
            co_return;
        self->m_email.prefill(credentials.value(QStringLiteral("email")), self, &LoginFormState::emailChanged);
        self->m_password.prefill(credentials.value(QStringLiteral("password")), self, &LoginFormState::passwordChanged);
    } catch (...) {
        qCDebug(lcLogin).noquote() << "the remembered login could not be read:"
                                   << AuthState::textOf(std::current_exception());
    }
    if (!self)
        co_return;
    self->m_credentialsLoaded = true;
    Q_EMIT self->credentialsLoadedChanged();
}
