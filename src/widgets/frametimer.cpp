// SPDX-License-Identifier: MIT
#include "frametimer.h"

#include "systemframeclock.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace tavendro {

namespace {

constexpr qint64 kNanosecondsPerSecond = 1'000'000'000;
constexpr qint64 kNanosecondsPerMillisecond = 1'000'000;
constexpr qreal kTicksPerSecond = 60.0;

qreal knownRate(qreal refreshRate)
{
    return refreshRate >= 1.0 ? refreshRate : kTicksPerSecond;
}

QWidget* nearestWidget(QObject* object)
{
    while (object && !object->isWidgetType())
        object = object->parent();
    return static_cast<QWidget*>(object);
}

} // namespace

FrameTimer::FrameTimer(QObject* parent)
    : FrameTimer(new SystemFrameClock(nearestWidget(parent)), parent)
{
}

FrameTimer::FrameTimer(FrameClock* clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
{
    m_clock->setParent(this);
    connect(m_clock, &FrameClock::woken, this, &FrameTimer::onWoken);
    connect(m_clock, &FrameClock::refreshRateChanged, this, &FrameTimer::onRateChanged);
}

void FrameTimer::setInterval(int milliseconds)
{
    m_interval = std::max(milliseconds, 0);
}

int FrameTimer::framesPerTick(qreal refreshRate)
{
    const qreal rate = knownRate(refreshRate);
    const int fewer = std::max(1, static_cast<int>(std::floor(rate / kTicksPerSecond)));
    const int more = fewer + 1;
    const auto distance = [rate](int frames) { return std::abs(rate / frames - kTicksPerSecond); };
    return distance(more) < distance(fewer) ? more : fewer;
}

qint64 FrameTimer::periodNanoseconds() const
{
    const qreal rate = knownRate(m_clock->refreshRate());
    const auto frames = static_cast<qint64>(
        std::llround(framesPerTick(rate) * static_cast<qreal>(kNanosecondsPerSecond) / rate));
    return std::max(m_interval * kNanosecondsPerMillisecond, frames);
}

void FrameTimer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (!enabled) {
        m_clock->stop();
        return;
    }
    scheduleFrom(m_clock->now());
}

void FrameTimer::scheduleFrom(qint64 start)
{
    m_start = start;
    m_due = start + periodNanoseconds();
    m_clock->wakeAt(m_due);
}

void FrameTimer::onWoken()
{
    const qint64 now = m_clock->now();
    emit tick();
    if (!m_enabled)
        return;
    // Due times advance by whole periods so that the rate is exact. A tick a quarter period
    // late or more was stalled: the count starts again from it, so the next one is a period away.
    scheduleFrom(now - m_due >= periodNanoseconds() / 4 ? now : m_due);
}

// A new screen or rate: the tick being waited for comes a new period after the last.
void FrameTimer::onRateChanged()
{
    if (m_enabled)
        scheduleFrom(m_start);
}

} // namespace tavendro
