// SPDX-License-Identifier: MIT
#pragma once

#include "frameclock.h"

#include <QObject>

namespace tavendro {

// A periodic timer paced by the refresh rate of the screen its window is on: it ticks on every
// n-th frame, n chosen so that the ticks come nearest 60 a second on any screen (a tick between
// frames would never be seen, and a 1 ms timer costs a third of a core). A longer interval is
// kept. After a stall the next tick comes one period after the late one, never in a burst.
class FrameTimer : public QObject {
    Q_OBJECT

public:
    // Paced by the system's clock and the screen of the parent's window.
    explicit FrameTimer(QObject* parent = nullptr);
    // Paced by the given clock, which the timer takes over.
    FrameTimer(FrameClock* clock, QObject* parent);

    void setInterval(int milliseconds);
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    // Frames between ticks at a refresh rate: the whole number that brings the tick rate nearest
    // to 60 a second, the faster on a tie; an unknown rate counts as 60.
    static int framesPerTick(qreal refreshRate);
    // The time between ticks: the interval, but at least that many frames.
    qint64 periodNanoseconds() const;

signals:
    void tick();

private:
    void scheduleFrom(qint64 start);
    void onWoken();
    void onRateChanged();

    FrameClock* m_clock;
    qint64 m_start = 0; // when the period being waited out began, in nanoseconds of m_clock
    qint64 m_due = 0; // when the next tick is due
    int m_interval = 0;
    bool m_enabled = false;
};

} // namespace tavendro
