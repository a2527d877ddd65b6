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
    m_clock.start();
    m_recheck.setSingleShot(true);
    m_recheck.setInterval(recheck);
    connect(&m_recheck, &QTimer::timeout, this, &FramePacer::checkRenderThread);
    // These come from the render thread, whichever way its frame was asked for.
    connect(
        window, &QQuickWindow::beforeSynchronizing, this,
        [this] {
            m_drawing = false;
            m_drawn = false;
            m_unswapped = true;
        },
        Qt::DirectConnection);
    connect(
        window, &QQuickWindow::beforeRendering, this, [this] { m_drawing = true; }, Qt::DirectConnection);
    connect(
        window, &QQuickWindow::afterRendering, this,
        [this] {
            m_drawnAt = m_clock.elapsed();
            m_drawn = true;
        },
        Qt::DirectConnection);
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] {
            m_unswapped = false;
            QMetaObject::invokeMethod(this, &FramePacer::frameDone, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    window->installEventFilter(this);
}

bool FramePacer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::UpdateRequest || !m_unswapped)
        return false;
    // Made again once the frame is swapped; the window's changed items wait for it as they are.
    if (!std::exchange(m_waiting, true))
        m_waited.start();
    if (!m_recheck.isActive())
        m_recheck.start();
    return true;
}

void FramePacer::checkRenderThread()
{
    if (!m_waiting)
        return;
    // A sync that changed nothing draws nothing and swaps nothing; nor does a grab.
    const bool drewNothing = !m_drawing;
    const bool grabbed = m_drawn && m_clock.elapsed() - m_drawnAt > swapLimit.count();
    const bool tooLong = m_waited.elapsed() >= waitLimit.count();
    if (!drewNothing && !grabbed && !tooLong) {
        m_recheck.start();
        return;
    }
    if (tooLong && !drewNothing && !grabbed)
        qCWarning(lcFrames) << "no frame swapped in" << waitLimit.count() << "ms: the update that waits is made now";
    m_unswapped = false;
    frameDone();
}

void FramePacer::frameDone()
{
    m_recheck.stop();
    if (!std::exchange(m_waiting, false))
        return;
    // Straight to the window, not through requestUpdate(), which waits a few milliseconds more.
    QCoreApplication::postEvent(m_window, new QEvent(QEvent::UpdateRequest));
}
