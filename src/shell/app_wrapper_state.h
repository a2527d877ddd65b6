#pragma once

#include "providers/auth_provider.h"
#include "state/screen_state.h"

#include <QtQml/qqmlregistration.h>

// The root view's decisions: the intro first, then the view that the sign-in state calls for.
class AppWrapperState : public ScreenState
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool introShown READ introShown NOTIFY introShownChanged)
    Q_PROPERTY(View view READ view NOTIFY viewChanged)

public:
    enum class View { Intro, Login, Loading, Home };
    Q_ENUM(View)

    explicit AppWrapperState(QObject *parent = nullptr);

    bool introShown() const { return m_introShown; }
    View view() const { return m_view; }

    // The intro's completion callback. Only the first call counts.
    Q_INVOKABLE void onIntroComplete();

Q_SIGNALS:
    void introShownChanged();
    void viewChanged();

protected:
    void attach() override;

private:
    void followSignIn();
    void setView(View view);
    // Once the home screen is drawn, what the intro and the login page held goes.
    void releaseAfterHomeFrame();
    void releaseSignInViews();

    bool m_introShown = true;
    View m_view = View::Intro;
    Watched<AuthNotifier> m_auth;
};
