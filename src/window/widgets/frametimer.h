// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace tavendro {

// A periodic timer that never ticks more often than the screen refreshes: a tick between two
// frames would never be seen, and a 1 ms timer costs a third of a core.
class FrameTimer : public QObject {
    Q_OBJECT

public:
    explicit FrameTimer(QObject* parent = nullptr);

    void setInterval(int milliseconds);
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    // The time between ticks: the interval, but at least one frame of the primary screen.
    qint64 periodNanoseconds() const;

signals:
    void tick();

private:
    void scheduleNext();
    void onTimeout();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_due = 0; // when the next tick is due, in nanoseconds of m_clock
    int m_interval = 0;
    bool m_enabled = false;
};

} // namespace tavendro
