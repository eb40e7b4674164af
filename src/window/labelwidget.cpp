#include "window/labelwidget.h"

#include "window/twips.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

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

} // namespace

LabelWidget::LabelWidget(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // Opaque: the label paints every pixel, so moving it lets Qt scroll what it already shows.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

LabelWidget::~LabelWidget() = default;

void LabelWidget::setCaption(const QString& caption)
{
    setText(caption);
    m_layout.reset();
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

const QTextLayout& LabelWidget::visibleLayout()
{
    if (m_layout)
        return *m_layout;
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const QString& caption = text();
    const QRect box = contentsRect();
    // Grow the laid-out prefix until the box is full or the caption ends.
    for (qsizetype chars = std::min(caption.size(), kFirstChunk);;
         chars = std::min({ caption.size(), chars * 4, kMostChars })) {
        // A line feed breaks the line, as in the toolkit's own text drawing.
        m_layout = std::make_unique<QTextLayout>(
            caption.left(chars).replace(u'\n', QChar::LineSeparator), font());
        m_layout->setCacheEnabled(true);
        m_layout->setTextOption(option);
        if (layoutLines(*m_layout, box) || chars == caption.size() || chars == kMostChars)
            break;
    }
    return *m_layout;
}

void LabelWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), m_back.value_or(palette().color(QPalette::Window)));
    drawFrame(&painter);
    painter.setClipRect(contentsRect() & event->rect());
    painter.setPen(m_fore.value_or(palette().color(QPalette::WindowText)));
    visibleLayout().draw(&painter, QPointF());
}

void LabelWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ContentsRectChange)
        m_layout.reset();
    QLabel::changeEvent(event);
}

void LabelWidget::resizeEvent(QResizeEvent* event)
{
    m_layout.reset();
    QLabel::resizeEvent(event);
}

} // namespace tavendro
