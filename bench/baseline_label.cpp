// SPDX-License-Identifier: MIT
// The baseline for CPU: a window that moves and recolours one plain label once per frame of the
// screen, the least any animation at that rate can cost.
// Usage: bench_baseline_label SECONDS

#include "support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>

namespace {

constexpr int kStepPixels = 7;

class BaselineWindow : public QWidget {
public:
    BaselineWindow()
    {
        setWindowTitle(QStringLiteral("Tavendro, version 1.0"));
        resize(312, 260);
        m_label.setGeometry(-75, 12, 79, 115);
        m_label.setAutoFillBackground(true);
        m_label.setWordWrap(true);
        m_clock.start();
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &BaselineWindow::frame);
    }

    void start()
    {
        const qreal rate = screen()->refreshRate() >= 1 ? screen()->refreshRate() : 60;
        m_periodNs = static_cast<qint64>(1e9 / rate);
        m_dueNs = m_clock.nsecsElapsed();
        frame();
    }

    int ticks = 0;

private:
    void frame()
    {
        ++ticks;
        if (m_label.x() > width() - m_label.width() || m_label.x() < 0)
            m_heading = m_label.x() < 0 ? kStepPixels : -kStepPixels;
        m_label.move(m_label.x() + m_heading, m_label.y());
        QPalette palette = m_label.palette();
        palette.setColor(QPalette::Window, QRgb(QRandomGenerator::global()->generate()));
        palette.setColor(QPalette::WindowText, QColor::fromHsv(ticks % 360, 255, 255));
        m_label.setPalette(palette);
        // Due times advance by whole frames, so the rate is the screen's, not the timer's.
        m_dueNs = std::max(m_dueNs + m_periodNs, m_clock.nsecsElapsed());
        m_timer.start(static_cast<int>((m_dueNs - m_clock.nsecsElapsed() + 999'999) / 1'000'000));
    }

    QLabel m_label { QStringLiteral("Type your message here"), this };
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_periodNs = 0;
    qint64 m_dueNs = 0;
    int m_heading = kStepPixels;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    BaselineWindow window;
    if (!bench::showAndWait(window))
        return 1;
    window.start();
    bench::measureCpu(seconds, window.ticks);
    return 0;
}
