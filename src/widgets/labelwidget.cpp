// SPDX-License-Identifier: MIT
#include "labelwidget.h"

#include "paintstrips.h"
#include "text/textboundaries.h"
#include "twips.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

namespace tavendro {

LabelWidget::LabelWidget(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void LabelWidget::setCaption(const QString& caption)
{
    setCaption(TextBuffer(caption));
}

void LabelWidget::setCaption(const TextBuffer& caption)
{
    m_caption = caption;
    // The label's own text, which a reader reads as its name, is at most the bound's worth of
    // the caption; the caption itself is drawn from the snapshot.
    const TextSlicer slicer
        = [&caption](qsizetype from, qsizetype length) { return caption.slice(from, length); };
    const QString shown
        = caption.slice(0, boundedRange(slicer, caption.size(), 0, caption.size()).end);
    QLabel::setText(shown);
    m_text.reset();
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

// The contents less the margin, and less the indent a framed label keeps from the edges its text
// is aligned to.
QRect LabelWidget::textBox() const
{
    QRect box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const Qt::Alignment aligned = QStyle::visualAlignment(
        VisibleText::isRightToLeft(m_caption) ? Qt::RightToLeft : Qt::LeftToRight, alignment());
    int indent = this->indent();
    if (indent < 0 && frameWidth())
        indent = fontMetrics().horizontalAdvance(u'x') / 2 - margin();
    if (indent > 0) {
        box.adjust(aligned & Qt::AlignLeft ? indent : 0, aligned & Qt::AlignTop ? indent : 0,
            aligned & Qt::AlignRight ? -indent : 0, aligned & Qt::AlignBottom ? -indent : 0);
    }
    return box;
}

const VisibleText& LabelWidget::visibleText()
{
    if (!m_text)
        m_text = std::make_unique<VisibleText>(m_caption, font(), this, textBox(), alignment());
    return *m_text;
}

void LabelWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    fillInStrips(painter, rect(), m_back.value_or(palette().color(QPalette::Window)));
    drawFrame(&painter);
    painter.setPen(m_fore.value_or(palette().color(QPalette::WindowText)));
    visibleText().draw(painter);
}

void LabelWidget::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::ContentsRectChange:
    case QEvent::StyleChange:
        m_text.reset();
        break;
    default:
        break;
    }
    QLabel::changeEvent(event);
}

void LabelWidget::resizeEvent(QResizeEvent* event)
{
    m_text.reset();
    QLabel::resizeEvent(event);
}

} // namespace tavendro
