#include "signup_state_base.h"

#include "app/app_config.h"
#include "utils/error_text.h"
#include "utils/logging.h"

ZERLITH_LOGGER(lcSignup, "signup")

SignupStateBase::SignupStateBase(int pageCount, QObject *parent)
    : ScreenState(parent)
    , m_pageCount(pageCount)
{
}

void SignupStateBase::attach()
{
    m_auth = container()->watch(authProvider);
}

void SignupStateBase::setName(const QString &text)
{
    if (text == m_name)
        return;
    m_name = text;
    Q_EMIT fieldsChanged();
}

void SignupStateBase::setEmail(const QString &text)
{
    if (text == m_email)
        return;
    m_email = text;
    Q_EMIT fieldsChanged();
}

void SignupStateBase::setPassword(const QString &text)
{
    if (text == m_password)
        return;
    m_password = text;
    Q_EMIT fieldsChanged();
}

void SignupStateBase::setAlldebridKey(const QString &text)
{
    if (text == m_alldebridKey)
        return;
    m_alldebridKey = text;
    Q_EMIT fieldsChanged();
}

QString SignupStateBase::allDebridHost() const
{
    return AppConfig::current().allDebridWebBase.host();
}

void SignupStateBase::previousPage()
{
    if (m_currentPage > 0 && m_currentPage < m_pageCount - 1)
        setCurrentPage(m_currentPage - 1);
}

void SignupStateBase::setCurrentPage(int page)
{
    if (page == m_currentPage || page < 0 || page >= m_pageCount)
        return;
    m_currentPage = page;
    Q_EMIT currentPageChanged();
}

void SignupStateBase::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged();
}

void SignupStateBase::startRegistration(QString email, QString password, QString name,
    std::optional<QString> alldebridKey, std::optional<QString> offcloudKey,
    std::optional<QString> selectedDebridService, int successPage)
{
    // One press, one account: whatever asks (a button, Enter in a field) waits for the first.
    if (m_loading || !m_auth)
        return;
    setLoading(true);
    qCDebug(lcSignup).noquote() << "creating an account, debrid service:"
                                << selectedDebridService.value_or(QStringLiteral("(none)"));
    registerAndFollow(m_auth.get(), std::move(email), std::move(password), std::move(name), std::move(alldebridKey),
        std::move(offcloudKey), std::move(selectedDebridService), successPage);
}

QCoro::Task<void> SignupStateBase::registerAndFollow(AuthNotifier *auth, QString email, QString password, QString name,
    std::optional<QString> alldebridKey, std::optional<QString> offcloudKey,
    std::optional<QString> selectedDebridService, int successPage)
{
    // The registration belongs to the sign-in state: closing the sign-up screen does not stop it.
    QPointer<SignupStateBase> self(this);
    QString failure;
    bool succeeded = false;
    try {
        co_await auth->registerUser(std::move(email), std::move(password), std::move(name), std::move(alldebridKey),
            std::move(offcloudKey), std::move(selectedDebridService));
        succeeded = true;
    } catch (...) {
        failure = errorMessage(std::current_exception());
    }
    if (!self)
        co_return;
    if (succeeded)
        self->setCurrentPage(successPage);
    else
        Q_EMIT self->snackBar(failurePrefix + failure, QColor(QStringLiteral("#E53935")), 4000);
    self->setLoading(false);
}
