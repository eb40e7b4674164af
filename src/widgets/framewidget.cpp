// SPDX-License-Identifier: MIT
#include "framewidget.h"

#include "paintstrips.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <algorithm>

namespace tavendro {

namespace {

// Fusion draws a group box's border from an image file, which costs a decoder and the image
// plugins at start-up. The same border is drawn here, below the title as Fusion places it: a grey
// line at a fifth of full strength, a faint shade inside it and a fainter one within; its rounded
// corners are drawn as the nearest whole pixels.
void drawFusionBorder(QPainter& painter, const QStyle& style, const QStyleOptionGroupBox& option,
    const QRect& frameRect)
{
    constexpr int kTopMargin = 3;
    const bool bare = option.text.isEmpty() && !(option.subControls & QStyle::SC_GroupBoxCheckBox);
    const int top = bare ? kTopMargin
                         : std::max(style.pixelMetric(QStyle::PM_ExclusiveIndicatorHeight),
                               option.fontMetrics.height())
            + kTopMargin;
    // The image leaves its first row and column clear.
    const QRect line = frameRect.adjusted(1, top + 1, 0, 0);
    painter.fillRect(line.adjusted(2, 2, -2, -2), QColor(0, 0, 0, 3));
    const QColor shade(0, 0, 0, 7);
    const QRect ring = line.adjusted(1, 1, -1, -1);
    painter.fillRect(ring.left() + 1, ring.top(), ring.width() - 2, 1, shade);
    painter.fillRect(ring.left(), ring.top() + 1, 1, ring.height() - 2, shade);
    // The image's shade is lighter on the right and at the bottom.
    const QColor lighter(0, 0, 0, 6);
    painter.fillRect(ring.right(), ring.top() + 1, 1, ring.height() - 2, lighter);
    painter.fillRect(ring.left() + 1, ring.bottom(), ring.width() - 2, 1, lighter);
    const QColor grey(0x75, 0x75, 0x75, 0x32);
    painter.fillRect(line.left() + 1, line.top(), line.width() - 2, 1, grey);
    painter.fillRect(line.left() + 1, line.bottom(), line.width() - 2, 1, grey);
    painter.fillRect(line.left(), line.top() + 1, 1, line.height() - 2, grey);
    painter.fillRect(line.right(), line.top() + 1, 1, line.height() - 2, grey);
}

bool drawsBorderFromImage(const QStyle& style)
{
    return style.name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

} // namespace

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

void FrameWidget::drawDecoration()
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    // Styles draw their border lines up to a few pixels into the contents.
    constexpr int kBorderReach = 3;
    const QRect contents
        = style()
              ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, this)
              .adjusted(kBorderReach, kBorderReach, -kBorderReach, -kBorderReach);
    m_border = QRegion(rect()).subtracted(contents);
    const qreal ratio = devicePixelRatioF();
    m_decoration = QPixmap(size() * ratio);
    m_decoration.setDevicePixelRatio(ratio);
    m_decoration.fill(Qt::transparent);
    QPainter decoration(&m_decoration);
    decoration.setFont(font());
    if (drawsBorderFromImage(*style()) && (option.subControls & QStyle::SC_GroupBoxFrame)) {
        const QRect frame
            = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, this);
        drawInStrips(
            decoration, rect(), [&] { drawFusionBorder(decoration, *style(), option, frame); });
        option.subControls &= ~QStyle::SC_GroupBoxFrame;
    }
    drawInStrips(decoration, rect(),
        [&] { style()->drawComplexControl(QStyle::CC_GroupBox, &option, &decoration, this); });
}

void FrameWidget::paintEvent(QPaintEvent* event)
{
    if (m_decoration.isNull() || m_decoration.devicePixelRatio() != devicePixelRatioF())
        drawDecoration();
    // Inside the border the frame shows its colour exactly, as the banner in it does.
    QPainter painter(this);
    fillInStrips(painter, event->rect(), backColour());
    // The border is copied from the pixmap where it shows, a strip at a time, without clipping.
    const qreal ratio = m_decoration.devicePixelRatio();
    for (const QRect& part : m_border & event->region()) {
        forEachStrip(part, ratio, [&](const QRect& strip) {
            const QRectF source(strip.topLeft() * ratio, QSizeF(strip.size()) * ratio);
            painter.drawPixmap(QRectF(strip), m_decoration, source);
        });
    }
}

void FrameWidget::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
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
