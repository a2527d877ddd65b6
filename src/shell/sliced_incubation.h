#pragma once

#include <QObject>
#include <QQmlIncubationController>
#include <QTimer>

#include <chrono>

class QQmlEngine;

// Makes what QML creates asynchronously (a row of cards, a page's sections, the window's shell) in
// slices of a few milliseconds, one slice a turn of the event loop. Qt Quick's own controller for
// a window with a render thread makes it in slices of two thirds of a frame, 10 ms at 60 Hz, and a
// slice ends only once the object it is making is whole: the new rows of a search held the window
// for 12 to 22 ms at a time. Here input, timers and the window's updates come between slices.
class SlicedIncubation : public QObject, public QQmlIncubationController
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds slice{4};

    // A child of `engine`, and its incubation controller.
    explicit SlicedIncubation(QQmlEngine *engine);

protected:
    void incubatingObjectCountChanged(int count) override;

private:
    void incubateSlice();

    QTimer m_nextSlice;
};
