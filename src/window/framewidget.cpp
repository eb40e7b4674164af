#include "window/framewidget.h"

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
        m_decoration = QPixmap(size() * ratio);
        m_decoration.setDevicePixelRatio(ratio);
        m_decoration.fill(Qt::transparent);
        QPainter decoration(&m_decoration);
        decoration.setFont(font());
        QStyleOptionGroupBox option;
        initStyleOption(&option);
        style()->drawComplexControl(QStyle::CC_GroupBox, &option, &decoration, this);
    }
    QPainter painter(this);
    painter.fillRect(event->rect(), backColour());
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
