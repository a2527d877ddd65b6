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
    // How often a request that waits looks again at the render thread, when no swap has come.
    static constexpr std::chrono::milliseconds recheck{20};
    // A frame drawn and not swapped this long after is taken for a picture of the window (a grab),
    // which is never swapped.
    static constexpr std::chrono::milliseconds swapLimit{100};
    // However long a frame takes, a request never waits longer than this.
    static constexpr std::chrono::milliseconds waitLimit{1000};

    // A child of `window`, watching its update requests.
    explicit FramePacer(QQuickWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // On this thread: whether the request that waits can be made now.
    void checkRenderThread();
    // Makes the request that waits.
    void frameDone();

    QQuickWindow *m_window;
    // Set by the render thread, for the frame from its sync to its swap.
    std::atomic<bool> m_unswapped{false};
    std::atomic<bool> m_drawing{false};
    std::atomic<bool> m_drawn{false};
    QElapsedTimer m_clock;
    std::atomic<qint64> m_drawnAt{0}; // m_clock's ms
    // An update was asked for while a frame was being drawn, since `m_waited`.
    bool m_waiting = false;
    QElapsedTimer m_waited;
    QTimer m_recheck;
};
