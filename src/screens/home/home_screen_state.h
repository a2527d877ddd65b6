#pragma once

#include "screen_state.h"
#include "providers/auth_provider.h"

#include <QtQml/qqmlregistration.h>

// The home screen's state, for now the signed-in user and signing out.
class HomeScreenState : public ScreenState
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString userName READ userName NOTIFY userChanged)

public:
    explicit HomeScreenState(QObject *parent = nullptr);

    QString userName() const;
    Q_INVOKABLE void logout();

Q_SIGNALS:
    void userChanged();

protected:
    void attach() override;

private:
    Watched<AuthNotifier> m_auth;
};
