// SPDX-License-Identifier: MIT
#pragma once

// Small helpers shared by the benchmark drivers: medians, the process's own memory and CPU time,
// a long message, waiting for a window to be on screen, counting paints and measuring CPU.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace bench {

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::ranges::sort(values);
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A field of /proc/self/status in kB, such as "VmRSS" or "VmHWM"; -1 when absent.
inline long statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').front().toLong();
    }
    return -1;
}

// User plus system time of every thread of the process so far.
inline double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) { return time.tv_sec + time.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Shows the window and runs events until the X server has exposed it.
inline bool showAndWait(QWidget& window, int timeoutMs = 5000)
{
    window.show();
    QElapsedTimer clock;
    clock.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed())) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QCoreApplication::processEvents();
    return true;
}

// Counts the paints a widget receives, once installed as its event filter.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// Runs the event loop for a warm-up second, then for the given time, and prints the CPU time the
// process used and the ticks it counted over the measured part.
inline void measureCpu(double seconds, const int& ticks)
{
    const auto runFor = [](double runSeconds) {
        QEventLoop loop;
        QTimer::singleShot(
            static_cast<int>(runSeconds * 1000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    };
    runFor(1.0);
    const int ticksBefore = ticks;
    const double cpuBefore = cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    runFor(seconds);
    const double elapsed = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
    std::printf("cpu_s=%.4f ticks_per_s=%.2f elapsed_s=%.3f\n", cpuSeconds() - cpuBefore,
        (ticks - ticksBefore) / elapsed, elapsed);
}

} // namespace bench
