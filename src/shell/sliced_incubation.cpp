#include "sliced_incubation.h"

#include <QQmlEngine>

SlicedIncubation::SlicedIncubation(QQmlEngine *engine)
    : QObject(engine)
{
    // A timer of no interval: the slice comes once the events already waiting have been handled.
    m_nextSlice.setSingleShot(true);
    m_nextSlice.setInterval(0);
    connect(&m_nextSlice, &QTimer::timeout, this, &SlicedIncubation::incubateSlice);
    engine->setIncubationController(this);
}

void SlicedIncubation::incubatingObjectCountChanged(int count)
{
    if (count > 0 && !m_nextSlice.isActive())
        m_nextSlice.start();
}

void SlicedIncubation::incubateSlice()
{
    incubateFor(int(slice.count()));
    if (incubatingObjectCount() > 0)
        m_nextSlice.start();
}
