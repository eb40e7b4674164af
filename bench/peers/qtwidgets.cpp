// SPDX-License-Identifier: MIT
// The bench's plain Qt Widgets peer: the same window and the same animation (Alternate with Auto
// Change) written with the toolkit's stock widgets as a Qt user would: a QLabel and a QGroupBox
// given new palettes each frame by a QTimer, none of Tavendro's own drawing.

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTimer>

namespace {

constexpr int kStep = 7;

template <typename Widget, typename... Arguments>
Widget* place(QWidget* parent, QRect geometry, Arguments&&... arguments)
{
    auto* widget = new Widget(std::forward<Arguments>(arguments)..., parent);
    widget->setGeometry(geometry);
    return widget;
}

class PeerWindow : public QWidget {
public:
    PeerWindow()
    {
        setWindowTitle(QStringLiteral("Tavendro, version 1.0"));
        setFixedSize(312, 260);
        m_panel->setAutoFillBackground(true);
        m_banner->setWordWrap(true);
        m_banner->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_banner->setAutoFillBackground(true);
        place<QPushButton>(this, { 129, 132, 73, 52 }, QStringLiteral("Change\nBackground\nColor"));
        auto* direction = place<QGroupBox>(this, { 27, 132, 103, 79 }, QStringLiteral("Direction"));
        place<QRadioButton>(direction, { 3, 15, 79, 19 }, QStringLiteral("Left"));
        place<QRadioButton>(direction, { 3, 33, 79, 22 }, QStringLiteral("Right"));
        place<QRadioButton>(direction, { 3, 54, 79, 19 }, QStringLiteral("Alternate"))
            ->setChecked(true);
        place<QCheckBox>(this, { 132, 186, 67, 25 }, QStringLiteral("Auto Change"))
            ->setChecked(true);
        auto* colour
            = place<QGroupBox>(this, { 201, 132, 109, 79 }, QStringLiteral("Color Control"));
        int y = 12;
        for (const char* name : { "Red", "Green", "Blue" }) {
            auto* caption = place<QLabel>(colour, { 3, y, 34, 22 }, QString::fromLatin1(name));
            caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            caption->setFrameShape(QFrame::Box);
            place<QLineEdit>(colour, { 39, y, 67, 22 }, QStringLiteral("0"));
            y += 21;
        }
        place<QLineEdit>(this, { 0, 213, 310, 46 }, QStringLiteral("Type your message here"));
        for (int& component : m_fore)
            component = QRandomGenerator::global()->bounded(256);
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &PeerWindow::frame);
        m_clock.start();
        m_timer.start(0);
    }

private:
    void frame()
    {
        const QColor back = QRgb(QRandomGenerator::global()->generate());
        QPalette panel = m_panel->palette();
        panel.setColor(QPalette::Window, back);
        m_panel->setPalette(panel);
        if (m_banner->x() > m_panel->width() - m_banner->width())
            m_step = -kStep;
        if (m_banner->x() < 0)
            m_step = kStep;
        m_banner->move(m_banner->x() + m_step, m_banner->y());
        for (int& component : m_fore)
            component = (component + 1) % 256;
        QPalette banner = m_banner->palette();
        banner.setColor(QPalette::Window, back);
        banner.setColor(QPalette::WindowText, QColor(m_fore[0], m_fore[1], m_fore[2]));
        m_banner->setPalette(banner);
        // Due times advance by whole frames of 60 a second, whatever the timer's rounding.
        m_dueNs = std::max(m_dueNs + 1'000'000'000 / 60, m_clock.nsecsElapsed());
        m_timer.start(static_cast<int>((m_dueNs - m_clock.nsecsElapsed() + 999'999) / 1'000'000));
    }

    QGroupBox* m_panel = place<QGroupBox>(this, { 0, 0, 310, 130 }, QStringLiteral("Test Screen"));
    QLabel* m_banner
        = place<QLabel>(m_panel, { -75, 12, 79, 115 }, QStringLiteral("Type your message here"));
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_dueNs = 0;
    int m_step = kStep;
    int m_fore[3] = {};
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    PeerWindow window;
    window.show();
    return QApplication::exec();
}
