#pragma once

#include "app/screen_state.h"
#include "providers/auth_provider.h"

#include <QtQml/qqmlregistration.h>

// The login form's state: the remembered credentials to pre-fill, the message of the last
// sign-in error, whether a sign-in runs, and the sign-in itself.
class LoginFormState : public ScreenState
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString savedEmail READ savedEmail NOTIFY credentialsLoaded)
    Q_PROPERTY(QString savedPassword READ savedPassword NOTIFY credentialsLoaded)
    Q_PROPERTY(bool hasSavedEmail READ hasSavedEmail NOTIFY credentialsLoaded)
    Q_PROPERTY(bool hasSavedPassword READ hasSavedPassword NOTIFY credentialsLoaded)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)

public:
    explicit LoginFormState(QObject *parent = nullptr);

    QString savedEmail() const { return m_savedEmail.value_or(QString()); }
    QString savedPassword() const { return m_savedPassword.value_or(QString()); }
    bool hasSavedEmail() const { return m_savedEmail.has_value(); }
    bool hasSavedPassword() const { return m_savedPassword.has_value(); }
    bool loading() const;
    QString errorMessage() const;

    // Clears the last error and starts signing in with the texts exactly as typed.
    Q_INVOKABLE void login(const QString &email, const QString &password);

Q_SIGNALS:
    void credentialsLoaded();
    void stateChanged();

protected:
    void attach() override;

private:
    QCoro::Task<void> loadSavedCredentials();
    static QString messageFor(const QString &code);

    Watched<AuthNotifier> m_auth;
    Watched<LoginErrorNotifier> m_loginError;
    std::optional<QString> m_savedEmail;
    std::optional<QString> m_savedPassword;
};
