/*
 * Measures the time between ticks of a short timer, keeping the longest gap and a count of long
 * ones.
 */
#include "EventLoopGaps.h"

#include <algorithm>

void EventLoopGaps::start()
{
    m_nLongest = 0;
    m_nOver = 0;
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, this, &EventLoopGaps::tick, Qt::UniqueConnection);
    m_clock.start();
    m_nLast = 0;
    m_timer.start();
}

void EventLoopGaps::stop()
{
    // Counts the gap still open, which is the whole run if the timer never fired.
    tick();
    m_timer.stop();
}

void EventLoopGaps::tick()
{
    const qint64 now = m_clock.elapsed();
    const qint64 gap = now - m_nLast;
    m_nLongest = std::max(m_nLongest, gap);
    if (gap > 100)
        ++m_nOver;
    m_nLast = now;
}
