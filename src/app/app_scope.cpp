#include "app_scope.h"

#include <QQmlEngine>

AppScope::AppScope(QObject *parent)
    : QObject(parent)
{
}

AppScope *AppScope::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    return new AppScope(qmlEngine);
}

AppScope *AppScope::of(const QObject *object)
{
    QQmlEngine *engine = qmlEngine(object);
    if (!engine)
        return nullptr;
    static const int typeId = qmlTypeId("Zerlith", 1, 0, "AppScope");
    return engine->singletonInstance<AppScope *>(typeId);
}
