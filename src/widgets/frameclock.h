// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

namespace tavendro {

// What the frame timer needs from the system: a clock, a wake-up call and the refresh rate of
// the screen its window is on. SystemFrameClock is the system's; tests hand the timer their own.
class FrameClock : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Nanoseconds on a clock that never goes back.
    virtual qint64 now() const = 0;
    // Emits woken() once, at that time or after it; a later call replaces an earlier one.
    virtual void wakeAt(qint64 time) = 0;
    virtual void stop() = 0;
    // In frames a second; 0 when the screen does not say.
    virtual qreal refreshRate() const = 0;

signals:
    void woken();
    void refreshRateChanged();
};

} // namespace tavendro
