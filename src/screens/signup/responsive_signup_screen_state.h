#pragma once

#include "signup_state_base.h"

// The sign-up screen's own state, for its narrow flow of four pages (welcome, name and
// credentials, optional AllDebrid key, success); the wide wizard keeps a state of its own. The
// pages change by their buttons only, and the success page follows a registration alone.
class ResponsiveSignupScreenState : public SignupStateBase
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool passwordShown READ passwordShown WRITE setPasswordShown NOTIFY passwordShownChanged)
    Q_PROPERTY(bool canContinuePersonalInfo READ canContinuePersonalInfo NOTIFY fieldsChanged)
    Q_PROPERTY(QString keyLinkText READ keyLinkText CONSTANT)

public:
    enum Page { Welcome, PersonalInfo, ServiceConfig, Success, PageCount };
    Q_ENUM(Page)

    static inline const QString missingFieldsMessage = QStringLiteral("Veuillez remplir tous les champs obligatoires");

    explicit ResponsiveSignupScreenState(QObject *parent = nullptr);

    bool passwordShown() const { return m_passwordShown; }
    void setPasswordShown(bool shown);
    bool canContinuePersonalInfo() const;
    QString keyLinkText() const;

    // "Get Started" and "Continue".
    Q_INVOKABLE void nextPage();
    // "Create Account".
    Q_INVOKABLE void registerAccount();
    // The AllDebrid web site, in the external browser, without asking first.
    Q_INVOKABLE void openAllDebridSite();

Q_SIGNALS:
    void passwordShownChanged();

private:
    bool m_passwordShown = false;
};
