// SPDX-License-Identifier: MIT
// The tight floor for a tick: a window that does the visible work of one, once a frame, with the
// least work Qt allows. A titled panel whose border is drawn once and a word-wrapped label whose
// text is laid out once; each frame moves the label 7 px, gives it a new text colour and gives it
// and the panel a new background.
// Usage: bench_baseline_tight cpu SECONDS   driven by a timer once a frame; prints the CPU time
//        bench_baseline_tight ticks COUNT   COUNT frames in a row, running events between them, so
//                                        that a profiler can count what one costs (callgrind:
//                                        --toggle-collect='*driveFrames*')

#include "support.h"

#include <QApplication>
#include <QGroupBox>
#include <QPaintEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QStyleOptionGroupBox>
#include <QTextLayout>
#include <QTimer>
#include <cstring>

namespace {

constexpr int kStepPixels = 7;

// The border and title, drawn once by the style over a transparent background; each paint fills
// the panel with its colour and lays the border over the edge.
class Panel : public QGroupBox {
public:
    Panel(const QString& title, QWidget* parent)
        : QGroupBox(title, parent)
    {
        // It paints every pixel: nothing need be drawn under it.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void setBack(QColor colour)
    {
        m_back = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (m_border.isNull()) {
            m_border = QPixmap(size());
            m_border.fill(Qt::transparent);
            QPainter border(&m_border);
            QStyleOptionGroupBox option;
            initStyleOption(&option);
            style()->drawComplexControl(QStyle::CC_GroupBox, &option, &border, this);
            m_edge = QRegion(rect()).subtracted(contentsRect().adjusted(3, 3, -3, -3));
        }
        QPainter painter(this);
        painter.fillRect(event->rect(), m_back);
        painter.setClipRegion(event->region() & m_edge);
        painter.drawPixmap(0, 0, m_border);
    }

private:
    QPixmap m_border;
    QRegion m_edge;
    QColor m_back = Qt::white;
};

// A label that paints its own background, and its text laid out once and drawn with the current
// pen. Not marked opaque: an opaque child of an opaque panel is moved by scrolling its pixels and
// then painted twice.
class Label : public QWidget {
public:
    Label(const QString& text, QWidget* parent)
        : QWidget(parent)
        , m_layout(text)
    {
    }

    void setColours(QColor back, QColor fore)
    {
        m_back = back;
        m_fore = fore;
        update();
    }

    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        if (m_layout.lineCount() == 0) {
            m_layout.setFont(font());
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            m_layout.setTextOption(option);
            m_layout.setCacheEnabled(true);
            m_layout.beginLayout();
            qreal y = 0;
            for (QTextLine line = m_layout.createLine(); line.isValid() && y < height();
                line = m_layout.createLine()) {
                line.setLineWidth(width());
                line.setPosition(QPointF(0, y));
                y += line.height();
            }
            m_layout.endLayout();
        }
        QPainter painter(this);
        painter.fillRect(rect(), m_back);
        painter.setPen(m_fore);
        m_layout.draw(&painter, QPointF());
    }

private:
    QTextLayout m_layout;
    QColor m_back = Qt::white;
    QColor m_fore = Qt::black;
};

class BaselineWindow : public QWidget {
public:
    BaselineWindow()
    {
        setWindowTitle(QStringLiteral("Tavendro, version 1.0"));
        resize(312, 260);
        m_panel.setGeometry(0, 0, 310, 130);
        m_label.setGeometry(-75, 12, 79, 115);
        m_clock.start();
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &BaselineWindow::timed);
    }

    // One frame's work.
    void frame()
    {
        ++ticks;
        if (m_label.x() > m_panel.width() - m_label.width() || m_label.x() < 0)
            m_heading = m_label.x() < 0 ? kStepPixels : -kStepPixels;
        m_label.move(m_label.x() + m_heading, m_label.y());
        const QColor back = QRgb(QRandomGenerator::global()->generate());
        m_panel.setBack(back);
        m_label.setColours(back, QColor::fromHsv(ticks % 360, 255, 255));
    }

    void start()
    {
        const qreal rate = screen()->refreshRate() >= 1 ? screen()->refreshRate() : 60;
        m_periodNs = static_cast<qint64>(1e9 / rate);
        m_dueNs = m_clock.nsecsElapsed();
        timed();
    }

    int labelPaints() const { return m_label.paints; }

    int ticks = 0;

private:
    void timed()
    {
        frame();
        // The next frame is one period after this one was due, or after now when it is late.
        m_dueNs = std::max(m_dueNs, m_clock.nsecsElapsed() - m_periodNs) + m_periodNs;
        m_timer.start(static_cast<int>((m_dueNs - m_clock.nsecsElapsed() + 999'999) / 1'000'000));
    }

    Panel m_panel { QStringLiteral("Test Screen"), this };
    Label m_label { QStringLiteral("Type your message here"), &m_panel };
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_periodNs = 0;
    qint64 m_dueNs = 0;
    int m_heading = kStepPixels;
};

// Kept out of line so that a profiler can count exactly the frames.
[[gnu::noinline]] void driveFrames(BaselineWindow& window, int count)
{
    for (int frame = 0; frame < count; ++frame) {
        window.frame();
        QCoreApplication::processEvents();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool cpu = argc > 1 && std::strcmp(argv[1], "cpu") == 0;
    const bool ticks = argc > 1 && std::strcmp(argv[1], "ticks") == 0;
    if (argc < 3 || !(cpu || ticks)) {
        std::fprintf(stderr, "usage: %s cpu SECONDS | ticks COUNT\n", argv[0]);
        return 2;
    }
    BaselineWindow window;
    if (!bench::showAndWait(window))
        return 1;
    if (ticks) {
        const int paintsBefore = window.labelPaints();
        driveFrames(window, std::atoi(argv[2]));
        std::printf(
            "ticks=%d label_paints=%d\n", window.ticks, window.labelPaints() - paintsBefore);
        return 0;
    }
    window.start();
    bench::measureCpu(std::atof(argv[2]), window.ticks);
    return 0;
}
