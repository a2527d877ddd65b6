#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class CastService;

// The state of the player's cast button: it holds the cast service, and nothing else.
class CastButtonState : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit CastButtonState(QObject *parent = nullptr);

private:
    CastService *m_service;
};
