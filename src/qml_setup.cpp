#include "qml_setup.h"

#include <QQmlEngine>
#include <QQuickStyle>

namespace QmlSetup {

void prepareEngine(QQmlEngine &engine)
{
    // The dark Material look; it has to be chosen before the first control is made, once.
    static const bool styled = [] {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        return true;
    }();
    Q_UNUSED(styled);
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

} // namespace QmlSetup
