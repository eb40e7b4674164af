// SPDX-License-Identifier: MIT
#include "framewidget.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionGroupBox>

namespace tavendro {

FrameWidget::FrameWidget(const QString& title, QWidget* parent)
    : QGroupBox(title, parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QColor FrameWidget::backColour() const
{
    return m_back.value_or(palette().color(QPalette::Window));
}

void FrameWidget::setBackColour(const QColor& colour)
{
    if (m_back != colour) {
        m_back = colour;
        update();
    }
}

void FrameWidget::paintEvent(QPaintEvent* event)
{
    const qreal ratio = devicePixelRatioF();
    if (m_decoration.isNull() || m_decoration.devicePixelRatio() != ratio) {
        QStyleOptionGroupBox option;
        initStyleOption(&option);
        // Styles draw their border lines up to a few pixels into the contents.
        constexpr int kBorderReach = 3;
        const QRect contents
            = style()
                  ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, this)
                  .adjusted(kBorderReach, kBorderReach, -kBorderReach, -kBorderReach);
        m_border = QRegion(rect()).subtracted(contents);
        m_decoration = QPixmap(size() * ratio);
        m_decoration.setDevicePixelRatio(ratio);
        m_decoration.fill(Qt::transparent);
        QPainter decoration(&m_decoration);
        decoration.setFont(font());
        style()->drawComplexControl(QStyle::CC_GroupBox, &option, &decoration, this);
    }
    // Inside the border the frame shows its colour exactly, as the banner in it does.
    QPainter painter(this);
    painter.fillRect(event->rect(), backColour());
    painter.setClipRegion(m_border & event->region());
    painter.drawPixmap(0, 0, m_decoration);
}

void FrameWidget::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::EnabledChange:
    case QEvent::ActivationChange:
        m_decoration = QPixmap();
        break;
    default:
        break;
    }
    QGroupBox::changeEvent(event);
}

void FrameWidget::resizeEvent(QResizeEvent* event)
{
    m_decoration = QPixmap();
    QGroupBox::resizeEvent(event);
}

} // namespace tavendro
