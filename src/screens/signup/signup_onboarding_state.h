#pragma once

#include "signup_state_base.h"

// The wide sign-up wizard: six pages (welcome, name, credentials, debrid service, its key or
// none, completion) moved by the buttons only, the checks that enable them, and the registration.
class SignupOnboardingState : public SignupStateBase
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString selectedService READ selectedService NOTIFY selectedServiceChanged)
    Q_PROPERTY(bool canContinueName READ canContinueName NOTIFY fieldsChanged)
    Q_PROPERTY(bool canContinueCredentials READ canContinueCredentials NOTIFY fieldsChanged)
    Q_PROPERTY(bool canContinueService READ canContinueService NOTIFY selectedServiceChanged)
    Q_PROPERTY(bool canSubmitKey READ canSubmitKey NOTIFY fieldsChanged)
    // Page 4 asks for the AllDebrid key once AllDebrid is chosen; otherwise it offers to go on
    // without a service.
    Q_PROPERTY(bool showsAlldebridConfig READ showsAlldebridConfig NOTIFY selectedServiceChanged)
    Q_PROPERTY(QString stepText READ stepText NOTIFY currentPageChanged)
    Q_PROPERTY(double progress READ progress NOTIFY currentPageChanged)
    Q_PROPERTY(QString keyLinkText READ keyLinkText CONSTANT)

public:
    enum Page { Welcome, Name, Credentials, DebridSelection, DebridConfig, Completion, PageCount };
    Q_ENUM(Page)

    static constexpr int minimumPasswordLength = 6;

    explicit SignupOnboardingState(QObject *parent = nullptr);

    QString selectedService() const { return m_selectedService.value_or(QString()); }
    bool canContinueName() const;
    bool canContinueCredentials() const;
    bool canContinueService() const { return m_selectedService.has_value(); }
    bool canSubmitKey() const;
    bool showsAlldebridConfig() const;
    QString stepText() const;
    double progress() const;
    QString keyLinkText() const;

    // Forward one page when the current page's check allows it, from the welcome page up to the
    // key page; the completion page only follows a registration.
    Q_INVOKABLE void nextPage();
    // "Configurer plus tard": on to page 4, the choice as it is.
    Q_INVOKABLE void configureLater();
    // Only AllDebrid can be chosen; once chosen it stays chosen.
    Q_INVOKABLE void selectService(const QString &service);
    // Enter in the name field: on only with a name.
    Q_INVOKABLE void submitName();
    // Enter in the key field: registers with a key, unless a registration runs already.
    Q_INVOKABLE void submitKey();
    // "Créer mon compte" on page 4.
    Q_INVOKABLE void completeSignup();
    // The AllDebrid web site, in the external browser when the system can open it.
    Q_INVOKABLE void openAllDebridSite();

Q_SIGNALS:
    void selectedServiceChanged();

private:
    std::optional<QString> m_selectedService;
};
