#include "shell/qml_setup.h"

#include "shell/sliced_incubation.h"

#include "widgets/common/artwork_image_provider.h"
#include "widgets/common/icon_image_provider.h"

#include <QQmlEngine>

namespace QmlSetup {

void prepareEngine(QQmlEngine &engine)
{
    // The style (Material, dark) is the program's qtquickcontrols2.conf: read by Qt Quick Controls
    // when they load, after the first frame, so the program does not link them.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.addImageProvider(QLatin1String(ArtworkImageProvider::providerId), new ArtworkImageProvider);
    engine.addImageProvider(QLatin1String(IconImageProvider::providerId), new IconImageProvider);
    // Before the window is made, which would give the engine Qt Quick's own controller.
    new SlicedIncubation(&engine);
}

} // namespace QmlSetup
