// SPDX-License-Identifier: MIT
#include "framewidget.h"

#include "paintstrips.h"
#include "qt/qtrules.h"

#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionGroupBox>
#include <algorithm>
#include <qdrawutil.h>
#include <utility>
#if TAVENDRO_QT_HAS_CONTRAST_PREFERENCE
#include <QAccessibilityHints>
#endif

namespace tavendro {

namespace {

// Fusion draws a group box's border from an image file, which costs a decoder and the image
// plugins at start-up. The same image is built here from its pixels and laid out by the same call,
// so the border comes out as Fusion's at any scale, smoothing included: a grey line at a fifth of
// full strength with rounded corners, a faint shade inside it and a fainter one within. Below are
// its corner tiles, non-premultiplied, by row and column. Between the tiles the image repeats the
// tiles' inner rows and columns, and one pixel of them stretched gives what its longer run does.
constexpr int kBorderTile = 6;
constexpr QRgb kBorderCorners[4][kBorderTile][kBorderTile] = {
    // top left
    {
        { 0x00ffffff, 0x00ffffff, 0x00ffffff, 0x00ffffff, 0x00ffffff, 0x00ffffff },
        { 0x00ffffff, 0x0d272727, 0x345d5d5d, 0x346c6c6c, 0x32757575, 0x32757575 },
        { 0x00ffffff, 0x39626262, 0x1f5a5a5a, 0x0a000000, 0x08000000, 0x07000000 },
        { 0x00ffffff, 0x346c6c6c, 0x09000000, 0x03000000, 0x03000000, 0x03000000 },
        { 0x00ffffff, 0x32757575, 0x08000000, 0x03000000, 0x03000000, 0x03000000 },
        { 0x00ffffff, 0x32757575, 0x07000000, 0x03000000, 0x03000000, 0x03000000 },
    },
    // top right
    {
        { 0x00ffffff, 0x00ffffff, 0x00ffffff, 0x00ffffff, 0x00ffffff, 0x00ffffff },
        { 0x32757575, 0x32757575, 0x32757575, 0x346c6c6c, 0x37666666, 0x0c151515 },
        { 0x07000000, 0x07000000, 0x08000000, 0x0a000000, 0x1e5e5e5e, 0x355b5b5b },
        { 0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x09000000, 0x346c6c6c },
        { 0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x08000000, 0x32757575 },
        { 0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x07000000, 0x32757575 },
    },
    // bottom left
    {
        { 0x00ffffff, 0x32757575, 0x07000000, 0x03000000, 0x03000000, 0x03000000 },
        { 0x00ffffff, 0x32757575, 0x07000000, 0x03000000, 0x03000000, 0x03000000 },
        { 0x00ffffff, 0x32757575, 0x08000000, 0x03000000, 0x03000000, 0x03000000 },
        { 0x00ffffff, 0x346c6c6c, 0x09000000, 0x03000000, 0x03000000, 0x03000000 },
        { 0x00ffffff, 0x355b5b5b, 0x1e5e5e5e, 0x0a000000, 0x08000000, 0x07000000 },
        { 0x00ffffff, 0x0c151515, 0x37666666, 0x346c6c6c, 0x32757575, 0x32757575 },
    },
    // bottom right
    {
        { 0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x07000000, 0x32757575 },
        { 0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x07000000, 0x32757575 },
        { 0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x08000000, 0x32757575 },
        { 0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x09000000, 0x346c6c6c },
        { 0x07000000, 0x07000000, 0x08000000, 0x0a000000, 0x1f5a5a5a, 0x39626262 },
        { 0x32757575, 0x32757575, 0x32757575, 0x346c6c6c, 0x345d5d5d, 0x0d272727 },
    },
};

// The image with one pixel between its corner tiles.
QPixmap fusionBorderPixmap()
{
    constexpr int kSide = 2 * kBorderTile + 1;
    // Which tile a row or column of the image comes from, and its row or column there.
    const auto source = [](int i) {
        return std::pair { i > kBorderTile,
            i < kBorderTile ? i : (i == kBorderTile ? kBorderTile - 1 : i - kBorderTile - 1) };
    };
    QImage image(kSide, kSide, QImage::Format_ARGB32);
    for (int y = 0; y < kSide; ++y) {
        const auto [bottom, row] = source(y);
        for (int x = 0; x < kSide; ++x) {
            const auto [right, column] = source(x);
            image.setPixel(x, y, kBorderCorners[bottom * 2 + right][row][column]);
        }
    }
    return QPixmap::fromImage(image);
}

// Lays the image over the rectangle as QFusionStyle::drawPrimitive(PE_FrameGroupBox) does.
void drawFusionBorder(QPainter& painter, const QRect& image, const QPixmap& pixmap)
{
    qDrawBorderPixmap(
        &painter, image, QMargins(kBorderTile, kBorderTile, kBorderTile, kBorderTile), pixmap);
}

// Where Fusion lays its border image. From Qt 6.8 QFusionStyle::subControlRect(SC_GroupBoxFrame)
// starts the frame below the title and drawPrimitive(PE_FrameGroupBox) lays the image on it as it
// is. Before (6.4), the frame was the whole box and drawPrimitive moved the image down by the
// title's height and a margin itself, which no rectangle of the style reports. A frame that starts
// below the box's top is the newer drawing on any release; one that starts at the top, as it does
// without a title from 6.8 on, leaves the version to tell.
QRect fusionBorderImage(const QStyle& style, const QStyleOptionGroupBox& option, const QRect& frame)
{
    if (frame.top() > option.rect.top() || qtrules::holds(qtrules::Rule::GroupBoxFrameBelowTitle))
        return frame;
    constexpr int kTopMargin = 3;
    const bool bare = option.text.isEmpty() && !(option.subControls & QStyle::SC_GroupBoxCheckBox);
    const int top = bare ? kTopMargin
                         : std::max(style.pixelMetric(QStyle::PM_ExclusiveIndicatorHeight),
                               option.fontMetrics.height())
            + kTopMargin;
    return frame.adjusted(0, top, 0, 0);
}

// Fusion keeps its border out of the upper half of the title and the check box, where a title
// centred on the border line would otherwise be crossed by it (QFusionStyle::drawComplexControl,
// CC_GroupBox, from Qt 6.8). Before, the border never reached the title, so the same clip leaves
// it whole there.
QRegion fusionBorderClip(
    const QStyle& style, const QStyleOptionGroupBox& option, const QWidget* widget)
{
    QRegion region(option.rect);
    if (option.text.isEmpty())
        return region;
    const QRect text
        = style.subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, widget);
    QRect title = text.adjusted(-2, 0, 2, 0);
    if (option.subControls & QStyle::SC_GroupBoxCheckBox) {
        const bool ltr = option.direction == Qt::LeftToRight;
        title
            = style
                  .subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, widget)
                  .united(text)
                  .adjusted(ltr ? -4 : -2, 0, ltr ? 2 : 4, 0);
    }
    return region.subtracted(title.adjusted(0, 0, 0, 3 - text.height() / 2));
}

// When the desktop asks for high contrast, Fusion draws a plain rounded line instead of the image
// (QFusionStyle::drawComplexControl, CC_GroupBox, in Qt 6.11; not in 6.8), and is left to draw it:
// it decodes no image for it. The preference is public from Qt 6.10.
bool wantsHighContrast()
{
#if TAVENDRO_QT_HAS_CONTRAST_PREFERENCE
    return QGuiApplication::styleHints()->accessibility()->contrastPreference()
        == Qt::ContrastPreference::HighContrast;
#else
    return false;
#endif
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
    // As QGroupBox paints, through a QStylePainter: scaled pixmaps, Fusion's border among them,
    // are smoothed.
    decoration.setRenderHint(QPainter::SmoothPixmapTransform);
    decoration.setFont(font());
    if (drawsBorderFromImage(*style()) && !wantsHighContrast()
        && (option.subControls & QStyle::SC_GroupBoxFrame)) {
        const QRect frame
            = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, this);
        const QRect image = fusionBorderImage(*style(), option, frame);
        const QRegion clip = fusionBorderClip(*style(), option, this);
        const QPixmap pixmap = fusionBorderPixmap();
        drawInStrips(decoration, rect(), [&] {
            decoration.setClipRegion(clip, Qt::IntersectClip);
            drawFusionBorder(decoration, image, pixmap);
        });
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
