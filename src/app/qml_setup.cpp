#include "qml_setup.h"

#include <QQmlEngine>

namespace QmlSetup {

void prepareEngine(QQmlEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

} // namespace QmlSetup
