#include "frame_pacer.h"

#include "utils/logging.h"

#include <QCoreApplication>
#include <QQuickWindow>

#include <utility>

ZERLITH_LOGGER(lcFrames, "frames")

FramePacer::FramePacer(QQuickWindow *window)
    : QObject(window)
    , m_window(window)
{
    m_check.setSingleShot(true);
    m_check.setInterval(drawStartLimit);
    connect(&m_check, &QTimer::timeout, this, &FramePacer::checkDrawing);
    // These come from the render thread, whichever way its frame was asked for. A frame that
    // begins to draw is always swapped.
    connect(
        window, &QQuickWindow::beforeSynchronizing, this,
        [this] {
            m_drawing = false;
            m_syncedAndUnswapped = true;
        },
        Qt::DirectConnection);
    connect(
        window, &QQuickWindow::beforeRendering, this, [this] { m_drawing = true; }, Qt::DirectConnection);
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] {
            m_drawing = false;
            m_syncedAndUnswapped = false;
            QMetaObject::invokeMethod(this, &FramePacer::frameDone, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    window->installEventFilter(this);
}

bool FramePacer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::UpdateRequest || !m_syncedAndUnswapped)
        return false;
    // Made again once the frame is swapped; the window's changed items wait for it as they are.
    if (!std::exchange(m_waiting, true))
        m_waited.start();
    if (!m_check.isActive())
        m_check.start();
    return true;
}

void FramePacer::checkDrawing()
{
    if (!m_waiting)
        return;
    if (m_drawing && m_waited.elapsed() < waitLimit.count()) {
        m_check.start();
        return;
    }
    // The last sync drew nothing, or its frame is taking too long.
    if (m_drawing)
        qCWarning(lcFrames) << "no frame swapped in" << waitLimit.count() << "ms: the update that waits is made now";
    m_syncedAndUnswapped = false;
    frameDone();
}

void FramePacer::frameDone()
{
    m_check.stop();
    if (!std::exchange(m_waiting, false))
        return;
    // Straight to the window, not through requestUpdate(), which waits a few milliseconds more.
    QCoreApplication::postEvent(m_window, new QEvent(QEvent::UpdateRequest));
}
