// SPDX-License-Identifier: MIT
#include "frametimer.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace tavendro {

namespace {

constexpr qint64 kNanosecondsPerSecond = 1'000'000'000;
constexpr qint64 kNanosecondsPerMillisecond = 1'000'000;
constexpr qreal kRefreshRateWhenUnknown = 60.0;

qint64 framePeriodNanoseconds()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal rate
        = screen && screen->refreshRate() >= 1.0 ? screen->refreshRate() : kRefreshRateWhenUnknown;
    return static_cast<qint64>(kNanosecondsPerSecond / rate);
}

} // namespace

FrameTimer::FrameTimer(QObject* parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &FrameTimer::onTimeout);
}

void FrameTimer::setInterval(int milliseconds)
{
    m_interval = std::max(milliseconds, 0);
}

qint64 FrameTimer::periodNanoseconds() const
{
    return std::max(m_interval * kNanosecondsPerMillisecond, framePeriodNanoseconds());
}

void FrameTimer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (!enabled) {
        m_timer.stop();
        return;
    }
    m_clock.start();
    m_due = periodNanoseconds();
    scheduleNext();
}

void FrameTimer::scheduleNext()
{
    const qint64 wait = std::max<qint64>(m_due - m_clock.nsecsElapsed(), 0);
    m_timer.start(
        static_cast<int>((wait + kNanosecondsPerMillisecond - 1) / kNanosecondsPerMillisecond));
}

void FrameTimer::onTimeout()
{
    emit tick();
    if (!m_enabled)
        return;
    // Due times advance by whole periods so that the average rate is exact; after a stall the
    // missed ticks are dropped rather than delivered in a burst.
    const qint64 period = periodNanoseconds();
    m_due = std::max(m_due + period, m_clock.nsecsElapsed());
    scheduleNext();
}

} // namespace tavendro
