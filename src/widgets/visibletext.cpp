// SPDX-License-Identifier: MIT
#include "visibletext.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace tavendro {

namespace {

// Characters laid out in the first try, and the most ever laid out: far more than a box of
// this size can show, but a bound on the cost of zero-width text.
constexpr qsizetype kFirstChunk = 1024;
constexpr qsizetype kMostChars = qsizetype { 1 } << 16;

// What the toolkit's text drawing shows: a carriage return as a space, a line feed as a line
// break, and a tab as a space unless tabs are expanded.
QString shownText(QStringView caption, bool expandTabs)
{
    QString text = caption.toString();
    for (QChar& character : text) {
        if (character == u'\r' || (character == u'\t' && !expandTabs))
            character = u' ';
        else if (character == u'\n')
            character = QChar::LineSeparator;
    }
    return text;
}

struct Extent {
    qreal width = 0;
    qreal height = 0;
    bool full = false; // the box is full and text is left over
};

// Lines start on whole pixels, a leading apart, until one reaches the box's bottom.
Extent layOutLines(QTextLayout& layout, const QRect& box, qreal leading)
{
    Extent extent { 0, -leading, false };
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(0, box.width()));
        extent.height = std::ceil(extent.height + leading);
        line.setPosition(QPointF(0, extent.height));
        extent.height += line.height();
        extent.width = std::max(extent.width, line.naturalTextWidth());
        if (extent.height >= box.height()) {
            extent.full = line.textStart() + line.textLength() < layout.text().size();
            break;
        }
    }
    layout.endLayout();
    return extent;
}

bool isTrailingSpace(QChar character)
{
    return character.isSpace() && character != u'\t' && character != QChar::LineSeparator
        && character.decompositionTag() != QChar::NoBreak;
}

// A right-to-left line's trailing spaces sit at its visual left, outside its advance; the
// toolkit moves a right-aligned line left by their width, measured as many characters back from
// the line's end (which takes in the line break, and leaves out one space, where there is one).
qreal trailingSpaceWidth(const QTextLine& line, const QString& text, const QFontMetricsF& metrics)
{
    const qsizetype end = line.textStart() + line.textLength();
    qsizetype start = end;
    if (start > line.textStart() && text.at(start - 1) == QChar::LineSeparator)
        --start;
    qsizetype spaces = 0;
    while (start > line.textStart() && isTrailingSpace(text.at(start - 1))) {
        --start;
        ++spaces;
    }
    return spaces ? metrics.horizontalAdvance(text.mid(end - spaces, spaces)) : 0;
}

qreal alignedLeft(qreal room, qreal width, Qt::Alignment alignment)
{
    if (alignment & Qt::AlignRight)
        return room - width;
    if (alignment & Qt::AlignHCenter)
        return (room - width) / 2;
    return 0;
}

} // namespace

bool VisibleText::isRightToLeft(const TextBuffer& caption)
{
    return caption.slice(0, std::min(caption.size(), kMostChars)).isRightToLeft();
}

VisibleText::VisibleText(const TextBuffer& caption, const QFont& font, QPaintDevice* device,
    const QRect& box, Qt::Alignment alignment)
    : m_layout(QString(), font, device)
    , m_box(box)
{
    if (caption.isEmpty())
        return;
    const bool rightToLeft = isRightToLeft(caption);
    const Qt::Alignment visual
        = QStyle::visualAlignment(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight, alignment);
    // Tabs expand only where the text starts, as in the toolkit.
    const bool expandTabs = visual & (rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    const QFontMetricsF metrics(font, device);
    QTextOption option;
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(qRound(metrics.horizontalAdvance(u'x') * 8));
    m_layout.setTextOption(option);
    m_layout.setCacheEnabled(true);
    Extent extent;
    // Grow the laid-out prefix until the box is full or the caption ends.
    for (qsizetype chars = std::min(caption.size(), kFirstChunk);;
        chars = std::min({ caption.size(), chars * 4, kMostChars })) {
        m_layout.setText(shownText(caption.slice(0, chars), expandTabs));
        extent = layOutLines(m_layout, box, metrics.leading());
        if (extent.full || chars == caption.size() || chars == kMostChars)
            break;
    }
    if (visual & Qt::AlignBottom)
        m_top = box.height() - extent.height;
    else if (visual & Qt::AlignVCenter)
        m_top = -qRound(-(box.height() - extent.height) / 2);
    for (int index = 0; index < m_layout.lineCount(); ++index) {
        const QTextLine line = m_layout.lineAt(index);
        const qreal spaces = rightToLeft && (visual & Qt::AlignRight)
            ? trailingSpaceWidth(line, m_layout.text(), metrics)
            : 0;
        m_lineLeft.push_back(alignedLeft(box.width(), line.horizontalAdvance(), visual) - spaces);
    }
    const QRectF bounds(box.left() + alignedLeft(box.width(), extent.width, visual),
        box.top() + m_top, extent.width, extent.height);
    m_clip = !QRectF(box).contains(bounds);
}

void VisibleText::draw(QPainter& painter) const
{
    if (m_lineLeft.empty())
        return;
    if (m_clip) {
        painter.save();
        painter.setClipRect(m_box, Qt::IntersectClip);
    }
    for (int index = 0; index < m_layout.lineCount(); ++index) {
        m_layout.lineAt(index).draw(
            &painter, QPointF(m_box.left() + m_lineLeft[index], m_box.top() + m_top));
    }
    if (m_clip)
        painter.restore();
}

} // namespace tavendro
