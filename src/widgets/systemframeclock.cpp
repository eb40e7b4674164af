// SPDX-License-Identifier: MIT
#include "systemframeclock.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace tavendro {

namespace {

constexpr qint64 kNanosecondsPerMillisecond = 1'000'000;

} // namespace

SystemFrameClock::SystemFrameClock(QWidget* widget, QObject* parent)
    : FrameClock(parent)
    , m_window(widget ? widget->window() : nullptr)
{
    m_clock.start();
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &FrameClock::woken);
    if (m_window) {
        // The window's own screen is known once it has a native window, when it is shown.
        m_window->installEventFilter(this);
        followWindow();
    }
    if (!m_screen)
        followScreen(QGuiApplication::primaryScreen());
}

qint64 SystemFrameClock::now() const
{
    return m_clock.nsecsElapsed();
}

void SystemFrameClock::wakeAt(qint64 time)
{
    // Whole milliseconds, rounded up: never before the time.
    const qint64 wait = std::max<qint64>(time - now(), 0);
    m_timer.start(
        static_cast<int>((wait + kNanosecondsPerMillisecond - 1) / kNanosecondsPerMillisecond));
}

void SystemFrameClock::stop()
{
    m_timer.stop();
}

qreal SystemFrameClock::refreshRate() const
{
    return m_screen ? m_screen->refreshRate() : 0;
}

bool SystemFrameClock::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Show)
        followWindow();
    return FrameClock::eventFilter(watched, event);
}

void SystemFrameClock::followWindow()
{
    QWindow* handle = m_window->windowHandle();
    if (!handle)
        return;
    disconnect(m_screenChange);
    m_screenChange
        = connect(handle, &QWindow::screenChanged, this, &SystemFrameClock::followScreen);
    followScreen(handle->screen());
}

void SystemFrameClock::followScreen(QScreen* screen)
{
    if (screen == m_screen)
        return;
    disconnect(m_rateChange);
    m_screen = screen;
    if (screen) {
        m_rateChange
            = connect(screen, &QScreen::refreshRateChanged, this, &FrameClock::refreshRateChanged);
    }
    emit refreshRateChanged();
}

} // namespace tavendro
