#include "idle_heap_release.h"

#include "utils/logging.h"

#include <QElapsedTimer>
#include <QQuickWindow>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

ZERLITH_LOGGER(lcMemory, "memory")

IdleHeapRelease::IdleHeapRelease(QQuickWindow *window)
    : QObject(window)
{
#if defined(__GLIBC__)
    m_idle.setSingleShot(true);
    m_idle.setInterval(idleDelay);
    connect(&m_idle, &QTimer::timeout, this, &IdleHeapRelease::release);
    // frameSwapped comes from the render thread; each frame starts the wait again, on this one.
    connect(
        window, &QQuickWindow::frameSwapped, this, [this] { m_idle.start(); }, Qt::QueuedConnection);
#else
    // Another C library's heap decides for itself: no frame needs to start a wait.
    Q_UNUSED(window);
#endif
}

void IdleHeapRelease::release()
{
#if defined(__GLIBC__)
    QElapsedTimer took;
    took.start();
    malloc_trim(0);
    qCDebug(lcMemory).noquote() << "freed heap pages handed back, idle, in" << took.elapsed() << "ms";
#endif
}
