#include "shell/app_wrapper_state.h"

#include "providers/media_provider.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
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
        // failure's message is over. The library is asked for now, so that its pages come while
        // the home screen is being made rather than after it.
        if (state.value() && container()) {
            container()->read(loginErrorProvider)->clearError();
            container()->read(mediaProvider);
        }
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
    if (view == View::Home)
        releaseAfterHomeFrame();
}

void AppWrapperState::releaseAfterHomeFrame()
{
    auto *item = qobject_cast<QQuickItem *>(parent());
    QQuickWindow *window = item ? item->window() : nullptr;
    if (!window)
        return;
    // The views that went are deleted once the event loop turns; frameSwapped comes from the
    // render thread.
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] { QTimer::singleShot(0, this, &AppWrapperState::releaseSignInViews); },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    window->update();
}

void AppWrapperState::releaseSignInViews()
{
    QQmlEngine *engine = qmlEngine(this);
    if (!engine || m_view != View::Home)
        return;
    // What the intro and the login page held: the root view's compiled login view, their objects
    // and their types. Made again should the user sign out.
    if (QObject *rootView = parent())
        rootView->setProperty("preparedRootViews", QVariantList());
    engine->collectGarbage();
    engine->trimComponentCache();
}
