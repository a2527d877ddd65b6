#pragma once

#include "models/user.h"
#include "state/provider_container.h"

#include <QByteArray>
#include <QJsonObject>

#include <exception>
#include <optional>

class PocketBaseClient;

// A failed sign-in: "invalid_credentials", "too_many_attempts" (the backend refuses sign-ins
// for a while after too many failed ones), "network_error" or "unknown_error".
class AuthException : public std::exception
{
public:
    explicit AuthException(QString code);

    const QString &code() const { return m_code; }
    const char *what() const noexcept override { return m_text.constData(); }

private:
    QString m_code;
    QByteArray m_text;
};

using AuthState = AsyncValue<std::optional<User>>;

// The sign-in: who is signed in, and how signing in, registering and signing out run.
class AuthNotifier : public StateNotifier<AuthState>
{
    Q_OBJECT

public:
    explicit AuthNotifier(ProviderRef ref);

    // Never raises: a failure becomes the error state, carrying an AuthException. While it runs
    // the state stays signed out (an earlier failure cleared) and isSigningIn() holds, so that the
    // login form stays as it is.
    QCoro::Task<void> login(QString email, QString password);
    bool isSigningIn() const { return m_signingIn; }
    // Ends the running sign-in: its request is aborted, and the state stays signed out, without
    // an error. Nothing when no sign-in runs.
    void cancelLogin();
    // Raises the failure of the account creation or of the sign-in after putting it in the state.
    QCoro::Task<void> registerUser(QString email, QString password, QString name, std::optional<QString> alldebridKey,
        std::optional<QString> offcloudKey = std::nullopt, std::optional<QString> selectedDebridService = std::nullopt);
    void logout();

    // The sign-in code of an error's text form.
    static QString codeForError(const QString &errorText);
    // The user of the sign-in the client holds; clears that sign-in when its record cannot be read.
    static User signedInUser(PocketBaseClient &pb);

    static inline const QString savedEmailKey = QStringLiteral("saved_email");
    static inline const QString savedPasswordKey = QStringLiteral("saved_password");

private:
    void publish(AuthState state);
    // These run on after a wait of the caller's, so they keep nothing of the notifier.
    static QCoro::Task<void> rememberCredentials(QString email, QString password);
    // Writes `fields` into the signed-in user's settings record, made with the program's defaults
    // for the rest when there is none.
    static QCoro::Task<void> saveSettingsFields(QJsonObject fields);
    // The interface language the user chose, else "fr".
    static QString chosenLanguage();

    ProviderRef m_ref;
    bool m_signingIn = false;
    // Raised by every sign-in and by cancelling; only the newest sign-in's answer counts.
    quint64 m_signIns = 0;
};

// The code of the last sign-in error, for the login form.
class LoginErrorNotifier : public StateNotifier<std::optional<QString>>
{
    Q_OBJECT

public:
    LoginErrorNotifier() = default;

    void clearError() { setCode(std::nullopt); }
    // Setting the code it already holds notifies nobody.
    void setCode(std::optional<QString> code);
};

extern const Provider<AuthNotifier> authProvider;
extern const Provider<LoginErrorNotifier> loginErrorProvider;
