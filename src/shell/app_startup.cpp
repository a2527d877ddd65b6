#include "shell/app_startup.h"

#include "shell/qml_setup.h"
#include "services/user_preferences_service.h"
#include "utils/app_logger.h"
#include "utils/frame_pacer.h"
#include "utils/idle_heap_release.h"
#include "utils/logging.h"
#include "utils/media_kit_utils.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <clocale>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace AppStartup {

namespace {

// Blocks from this size up get a mapping of their own once the first frame is shown.
constexpr int mmapThreshold = 256 * 1024;

// Decoded pictures, their scaled copies and texture uploads are large and short-lived. With
// glibc's moving threshold, once one such block is freed the next ones come from the threads'
// heaps, where they stay resident as free space after they go; a fixed threshold gives every block
// this large its own mapping, returned when it is freed. Set after the first frame: before it, the
// many large blocks of loading the window are quicker served from the heap.
void mapLargeBlocksApart()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, mmapThreshold);
#endif
}

// The scene graph's atlas of small pictures (icons, logos): Qt sizes it after the window, 2048 by
// 1024 pixels (8 MB) for the program's window and 2048 by 2048 full screen, and makes it whole with
// the first small picture; with a software renderer all of it is resident memory. At 512 by 512
// (1 MB), a picture that does not fit, or is over half its side, gets a texture of its own, as large
// pictures always do: memory for what is shown rather than for an empty atlas.
constexpr QByteArrayView atlasSide = "512";

} // namespace

void prepareProcess()
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    // Read when the window's renderer makes its atlas; a value given from outside stays.
    for (const char *side : {"QSG_ATLAS_WIDTH", "QSG_ATLAS_HEIGHT"}) {
        if (!qEnvironmentVariableIsSet(side))
            qputenv(side, atlasSide.toByteArray());
    }
}

bool start(QQmlApplicationEngine &engine)
{
    QGuiApplication::setApplicationName(QStringLiteral("Zerlith"));
    QGuiApplication::setOrganizationName(QStringLiteral("Zerlith"));
    Logging::install();
    // libmpv parses and prints numbers with the C library.
    std::setlocale(LC_NUMERIC, "C");

    // Logs and swallows its own failures; the preferences then give their defaults.
    QCoro::waitFor(UserPreferencesService::instance().initialize());
    MediaKitUtils::ensureInitialized();
    AppLogger::androidDebug(QStringLiteral("libmpv initialised for Windows, not in an emulator"));

    // The player library is loaded once the first frame is on the screen (the intro sound waits
    // for it), so that it does not delay that frame.
    MediaKitUtils::holdPlayers();
    QmlSetup::prepareEngine(engine);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Zerlith/qml/Main.qml")));
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window) {
        MediaKitUtils::releasePlayers();
        return false;
    }
    new FramePacer(window);
    // Once the first frame is shown (the window loads its shell then): the players, large blocks
    // in mappings of their own, and freed memory handed back whenever the window goes idle.
    // frameSwapped comes from the render thread; this runs on this one.
    // Frames swapped before this has run each queue a call; only the first does the work.
    auto *firstFrame = new QObject(window);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, firstFrame,
        [firstFrame, window, done = false]() mutable {
            if (std::exchange(done, true))
                return;
            MediaKitUtils::releasePlayers();
            mapLargeBlocksApart();
            new IdleHeapRelease(window);
            firstFrame->deleteLater();
        },
        Qt::QueuedConnection);
    return true;
}

} // namespace AppStartup
