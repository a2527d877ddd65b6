#pragma once

#include "providers/auth_provider.h"
#include "state/screen_state.h"

#include <QtQml/qqmlregistration.h>

// The login form's state: the texts of its two fields with the pre-fill from the remembered
// credentials, the message of the last sign-in error, whether a sign-in runs, and the sign-in
// itself.
class LoginFormState : public ScreenState
{
    Q_OBJECT
    QML_ELEMENT

    // What the fields show. The form writes every change of a field back, so a text that differs
    // from what the pre-fill put there is the user's.
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    // True once the credential store has answered (or failed).
    Q_PROPERTY(bool credentialsLoaded READ credentialsLoaded NOTIFY credentialsLoadedChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)

public:
    explicit LoginFormState(QObject *parent = nullptr);

    QString email() const { return m_email.text; }
    QString password() const { return m_password.text; }
    void setEmail(const QString &text) { m_email.edit(text, this, &LoginFormState::emailChanged); }
    void setPassword(const QString &text) { m_password.edit(text, this, &LoginFormState::passwordChanged); }
    bool credentialsLoaded() const { return m_credentialsLoaded; }
    bool loading() const;
    QString errorMessage() const;
    // The message the form shows for a failed sign-in's code, in the program's language.
    static QString messageFor(const QString &code);

    // Clears the last error and starts signing in with the texts exactly as typed.
    Q_INVOKABLE void login(const QString &email, const QString &password);
    // Gives up the running sign-in: the form is as it was before it, the fields as typed.
    Q_INVOKABLE void cancelLogin();

Q_SIGNALS:
    void emailChanged();
    void passwordChanged();
    void credentialsLoadedChanged();
    void stateChanged();
    // A sign-in of this form ended in an error.
    void signInFailed();

protected:
    void attach() override;

private:
    // One field's text. The pre-fill gives it a remembered value once, and never after the user
    // has changed it: a store that answers late does not overwrite what was typed meanwhile.
    struct Field {
        QString text;
        bool filled = false;
        bool edited = false;

        void edit(const QString &value, LoginFormState *form, void (LoginFormState::*changed)());
        void prefill(const std::optional<QString> &value, LoginFormState *form, void (LoginFormState::*changed)());
    };

    QCoro::Task<void> loadSavedCredentials();

    Watched<AuthNotifier> m_auth;
    Watched<LoginErrorNotifier> m_loginError;
    Field m_email;
    Field m_password;
    bool m_credentialsLoaded = false;
    bool m_wasLoading = false;
};
