// SPDX-License-Identifier: MIT
// A window of the program's size and title that redraws a set area 60 times a second and nothing
// else: what a compositor spends on a client's frame whatever the client draws, the area it damages
// alone varying. "pixel" redraws one pixel a frame, "window" the whole window.
// Usage: bench_damage_floor pixel|window

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstring>

namespace {

class FloorWindow : public QWidget {
public:
    explicit FloorWindow(bool whole)
        : m_whole(whole)
    {
        setWindowTitle(QStringLiteral("Tavendro, version 1.0"));
        setFixedSize(312, 260);
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &FloorWindow::frame);
        m_clock.start();
        m_timer.start(0);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), QColor::fromHsv(m_hue, 200, 200));
    }

private:
    void frame()
    {
        m_hue = (m_hue + 1) % 360;
        if (m_whole)
            update();
        else
            update(0, 0, 1, 1);
        // Due times advance by whole frames of 60 a second, as the peers' do.
        m_dueNs = std::max(m_dueNs + 1'000'000'000 / 60, m_clock.nsecsElapsed());
        m_timer.start(static_cast<int>((m_dueNs - m_clock.nsecsElapsed() + 999'999) / 1'000'000));
    }

    bool m_whole;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_dueNs = 0;
    int m_hue = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    FloorWindow window(argc > 1 && std::strcmp(argv[1], "window") == 0);
    window.show();
    return QApplication::exec();
}
