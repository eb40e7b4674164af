// SPDX-License-Identifier: MIT
#include "labelwidget.h"

#include "twips.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <memory>

namespace tavendro {

namespace {

// Characters laid out in the first try, and the most ever laid out: far more than a box of
// this size can show, but a bound on the cost of zero-width text.
constexpr qsizetype kFirstChunk = 1024;
constexpr qsizetype kMostChars = qsizetype { 1 } << 16;

// Lays out lines of text into the box; true when the box is full and its last visible line
// ends before the end of text, so that more text could not change what shows.
bool layoutLines(QTextLayout& layout, const QRect& box)
{
    layout.beginLayout();
    qreal y = 0;
    bool full = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        line.setPosition(QPointF(box.left(), box.top() + y));
        y += line.height();
        if (y >= box.height()) {
            full = line.textStart() + line.textLength() < layout.text().size();
            break;
        }
    }
    layout.endLayout();
    return full;
}

// The lines of the caption that can show in the label's box, and none further.
std::unique_ptr<QTextLayout> layoutVisibleText(const QLabel& label)
{
    QTextOption option(label.alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const QString& caption = label.text();
    const QRect box = label.contentsRect();
    std::unique_ptr<QTextLayout> layout;
    // Grow the laid-out prefix until the box is full or the caption ends.
    for (qsizetype chars = std::min(caption.size(), kFirstChunk);;
         chars = std::min({ caption.size(), chars * 4, kMostChars })) {
        // A line feed breaks the line, as in the toolkit's own text drawing.
        layout = std::make_unique<QTextLayout>(
            caption.left(chars).replace(u'\n', QChar::LineSeparator), label.font());
        layout->setTextOption(option);
        if (layoutLines(*layout, box) || chars == caption.size() || chars == kMostChars)
            return layout;
    }
}

} // namespace

LabelWidget::LabelWidget(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // Opaque: the label paints every pixel, so moving it lets Qt scroll what it already shows.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LabelWidget::setCaption(const QString& caption)
{
    setText(caption);
    m_mask = QImage();
    update();
}

void LabelWidget::setLeftTwips(float left)
{
    m_leftTwips = left;
    const int x = twipsToPixels(left, logicalDpiX());
    if (x != this->x())
        move(x, y());
}

void LabelWidget::setBackColour(const QColor& colour)
{
    if (m_back != colour) {
        m_back = colour;
        update();
    }
}

void LabelWidget::setForeColour(const QColor& colour)
{
    if (m_fore != colour) {
        m_fore = colour;
        update();
    }
}

const QImage& LabelWidget::textMask()
{
    const qreal ratio = devicePixelRatioF();
    if (!m_mask.isNull() && m_mask.devicePixelRatio() == ratio)
        return m_mask;
    QImage coverage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    coverage.setDevicePixelRatio(ratio);
    coverage.fill(Qt::transparent);
    QPainter painter(&coverage);
    painter.setClipRect(contentsRect());
    painter.setPen(Qt::black);
    layoutVisibleText(*this)->draw(&painter, QPointF());
    painter.end();
    m_mask = coverage.convertToFormat(QImage::Format_Alpha8);
    m_mask.setDevicePixelRatio(ratio);
    return m_mask;
}

void LabelWidget::paintEvent(QPaintEvent*)
{
    const QImage& mask = textMask();
    if (m_shown.size() != mask.size()) {
        m_shown = QImage(mask.size(), QImage::Format_RGB32);
        m_shown.setDevicePixelRatio(mask.devicePixelRatio());
    }
    // Each coverage value's colour, mixed once; then every pixel is a look-up.
    const QColor back = m_back.value_or(palette().color(QPalette::Window));
    const QColor fore = m_fore.value_or(palette().color(QPalette::WindowText));
    std::array<QRgb, 256> mixed {};
    for (int coverage = 0; coverage < 256; ++coverage) {
        const auto mix = [coverage](int text, int background) {
            return (text * coverage + background * (255 - coverage) + 127) / 255;
        };
        mixed[coverage] = qRgb(mix(fore.red(), back.red()), mix(fore.green(), back.green()),
            mix(fore.blue(), back.blue()));
    }
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* coverage = mask.constScanLine(y);
        auto* pixel = reinterpret_cast<QRgb*>(m_shown.scanLine(y));
        for (int x = 0; x < mask.width(); ++x)
            pixel[x] = mixed[coverage[x]];
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_shown);
    drawFrame(&painter);
}

void LabelWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ContentsRectChange)
        m_mask = QImage();
    QLabel::changeEvent(event);
}

void LabelWidget::resizeEvent(QResizeEvent* event)
{
    m_mask = QImage();
    QLabel::resizeEvent(event);
}

} // namespace tavendro
