#pragma once

#include "providers/auth_provider.h"
#include "state/screen_state.h"

#include <QColor>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What both sign-up layouts share: the typed name, e-mail, password and AllDebrid key, the
// loading flag of a running registration, and the registration itself through the sign-in state.
class SignupStateBase : public ScreenState
{
    Q_OBJECT
    QML_ANONYMOUS

    Q_PROPERTY(QString name READ name WRITE setName NOTIFY fieldsChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY fieldsChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY fieldsChanged)
    Q_PROPERTY(QString alldebridKey READ alldebridKey WRITE setAlldebridKey NOTIFY fieldsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY currentPageChanged)
    Q_PROPERTY(int pageCount READ pageCount CONSTANT)
    // The AllDebrid web site's host name, as the key links show it.
    Q_PROPERTY(QString allDebridHost READ allDebridHost CONSTANT)

public:
    explicit SignupStateBase(int pageCount, QObject *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &text);
    QString email() const { return m_email; }
    void setEmail(const QString &text);
    QString password() const { return m_password; }
    void setPassword(const QString &text);
    QString alldebridKey() const { return m_alldebridKey; }
    void setAlldebridKey(const QString &text);

    bool loading() const { return m_loading; }
    int currentPage() const { return m_currentPage; }
    int pageCount() const { return m_pageCount; }
    QString allDebridHost() const;

    // Back one page, from any page but the first and the last.
    Q_INVOKABLE void previousPage();

    static inline const QString failurePrefix = QStringLiteral("Erreur lors de l'inscription: ");

Q_SIGNALS:
    void fieldsChanged();
    void loadingChanged();
    void currentPageChanged();
    // A message for the screen's snack bar.
    void snackBar(const QString &message, const QColor &color, int durationMs);

protected:
    void attach() override;
    void setCurrentPage(int page);

    // Registers through AuthNotifier::registerUser unless one runs already. On success the page
    // becomes `successPage`; a failure shows its text after failurePrefix. Both only while this
    // state still exists.
    void startRegistration(QString email, QString password, QString name, std::optional<QString> alldebridKey,
        std::optional<QString> offcloudKey, std::optional<QString> selectedDebridService, int successPage);

private:
    QCoro::Task<void> registerAndFollow(AuthNotifier *auth, QString email, QString password, QString name,
        std::optional<QString> alldebridKey, std::optional<QString> offcloudKey,
        std::optional<QString> selectedDebridService, int successPage);
    void setLoading(bool loading);

    Watched<AuthNotifier> m_auth;
    QString m_name;
    QString m_email;
    QString m_password;
    QString m_alldebridKey;
    bool m_loading = false;
    int m_currentPage = 0;
    int m_pageCount;
};
