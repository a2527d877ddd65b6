#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>

class QQuickWindow;

// Keeps the window's event loop turning while its render thread draws. Qt Quick makes a frame in
// two steps: the event loop hands the changed items to the render thread (the sync), which then
// draws and swaps on its own. A sync asked for while the render thread is still drawing the last
// frame holds the event loop until that frame is swapped; with a software renderer a frame takes
// 15 to 30 ms, so every change made meanwhile (a picture decoded, a row of cards given its new
// records) held the window that long. Here a request to update the window that comes while a frame
// is being drawn waits for that frame's swap, and is made then: the sync finds the render thread
// free, and the frames come as fast as before.
class FramePacer : public QObject
{
    Q_OBJECT

public:
    // A sync that changed nothing draws and swaps no frame: when the render thread has not begun
    // to draw this long after a request began to wait, the request is made all the same.
    static constexpr std::chrono::milliseconds drawStartLimit{20};
    // However long a frame takes, a request never waits longer than this.
    static constexpr std::chrono::milliseconds waitLimit{1000};

    // A child of `window`, watching its update requests.
    explicit FramePacer(QQuickWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // On this thread: makes the request that waits, once the frame is swapped or none is drawn.
    void frameDone();
    void checkDrawing();

    QQuickWindow *m_window;
    // Set by the render thread: from the sync to the swap, and from the start of the drawing.
    std::atomic<bool> m_syncedAndUnswapped{false};
    std::atomic<bool> m_drawing{false};
    // An update was asked for while a frame was being drawn, since `m_waited`.
    bool m_waiting = false;
    QElapsedTimer m_waited;
    QTimer m_check;
};
