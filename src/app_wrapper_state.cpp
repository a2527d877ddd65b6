#include "app_wrapper_state.h"

#include <QTimer>

AppWrapperState::AppWrapperState(QObject *parent)
    : ScreenState(parent)
{
}

void AppWrapperState::attach()
{
    // Nothing of the sign-in is made before the intro has ended.
}

void AppWrapperState::onIntroComplete()
{
    if (!m_introShown)
        return;
    m_introShown = false;
    // The view is decided before the intro is said to be gone, so that the root shows the right
    // page at once and never makes the login page for a session that is already signed in.
    if (container()) {
        m_auth = container()->watch(authProvider);
        connect(m_auth.watch(), &ProviderWatch::changed, this, &AppWrapperState::followSignIn);
        followSignIn();
    }
    Q_EMIT introShownChanged();
}

void AppWrapperState::followSignIn()
{
    const AuthState &state = m_auth->state();
    if (state.isLoading()) {
        setView(View::Loading);
    } else if (state.hasValue()) {
        // Someone signed in (also without the login form, as a sign-up does): an earlier
        // failure's message is over.
        if (state.value() && container())
            container()->read(loginErrorProvider)->clearError();
        setView(state.value() ? View::Home : View::Login);
    } else {
        setView(View::Login);
        // The code reaches the login form after the frame that shows the error.
        const auto authError = state.errorAs<AuthException>();
        const QString code = authError ? authError->code() : QStringLiteral("unknown_error");
        QPointer<ProviderContainer> scope = container();
        QTimer::singleShot(0, this, [scope, code] {
            if (scope)
                scope->read(loginErrorProvider)->setCode(code);
        });
    }
}

void AppWrapperState::setView(View view)
{
    if (view == m_view)
        return;
    m_view = view;
    Q_EMIT viewChanged();
}
