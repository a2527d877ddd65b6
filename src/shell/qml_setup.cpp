#include "shell/qml_setup.h"

#include "widgets/common/artwork_image_provider.h"
#include "widgets/common/icon_image_provider.h"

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
    engine.addImageProvider(QLatin1String(ArtworkImageProvider::providerId), new ArtworkImageProvider);
    engine.addImageProvider(QLatin1String(IconImageProvider::providerId), new IconImageProvider);
}

} // namespace QmlSetup
