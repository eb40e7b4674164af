// SPDX-License-Identifier: MIT
#pragma once

#include "frameclock.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace tavendro {

// The system's clock, a precise timer, and the refresh rate of the screen a window is on,
// followed as the window moves to another screen or the screen changes its rate.
class SystemFrameClock : public FrameClock {
    Q_OBJECT

public:
    // Follows the window of the given widget; without one, the primary screen.
    SystemFrameClock(QWidget* widget, QObject* parent = nullptr);

    qint64 now() const override;
    void wakeAt(qint64 time) override;
    void stop() override;
    qreal refreshRate() const override;

    // The screen whose rate is followed.
    QScreen* screen() const { return m_screen; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followWindow();
    void followScreen(QScreen* screen);

    QElapsedTimer m_clock;
    QTimer m_timer;
    QPointer<QWidget> m_window;
    QPointer<QScreen> m_screen;
    QMetaObject::Connection m_screenChange;
    QMetaObject::Connection m_rateChange;
};

} // namespace tavendro
