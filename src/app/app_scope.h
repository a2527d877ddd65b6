#pragma once

#include "state/provider_container.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The application-wide scope of state holders: one per QML engine, so a new engine is a new
// start of the program as far as its state goes.
class AppScope : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static AppScope *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    // The scope of the engine that runs `object` (a QML-made object), or nullptr.
    static AppScope *of(const QObject *object);

    ProviderContainer &container() { return m_container; }

private:
    explicit AppScope(QObject *parent = nullptr);

    ProviderContainer m_container;
};
