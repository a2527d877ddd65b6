#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

class QQuickWindow;

// Hands the pages of freed heap memory back to the system once the window has drawn nothing for a
// while. glibc keeps what a burst of work frees (the library read, a page built, pictures decoded)
// for reuse, so a program that then sits idle would hold it for nothing. Releasing takes a few
// milliseconds on the GUI thread, once per spell without drawing. With another C library nothing
// is done: its heap decides for itself.
class IdleHeapRelease : public QObject
{
    Q_OBJECT

public:
    // How long the window has drawn nothing before the release.
    static constexpr std::chrono::milliseconds idleDelay{1000};

    // A child of `window`.
    explicit IdleHeapRelease(QQuickWindow *window);

private:
    void release();

    QTimer m_idle;
};
