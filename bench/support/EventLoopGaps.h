#pragma once
// The longest time the event loop went without running a timer of 5 ms while
// it measured: what a click or a repaint waits for at the most.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class EventLoopGaps : public QObject
{
public:
    void start();
    void stop();

    qint64 longestMs() const { return m_nLongest; }
    // Gaps longer than 100 ms.
    int overLimit() const { return m_nOver; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_nLast = 0;
    qint64 m_nLongest = 0;
    int m_nOver = 0;

    void tick();
};
