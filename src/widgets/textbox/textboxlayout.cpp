// SPDX-License-Identifier: MIT
#include "textboxlayout.h"

#include "textboxcontrol.h"

#include <QFontMetricsF>
#include <QLibraryInfo>
#include <QPainter>
#include <QTextLine>
#include <QVersionNumber>
#include <algorithm>
#include <cmath>

namespace tavendro {

namespace {

// The text's direction comes from its first strong character, looked for near its start only.
constexpr qsizetype kDirectionReach = 4096;
// However narrow its characters, the window never grows beyond this on each side of the caret: a
// view that so many characters do not fill shows little anyway, and the cost stays bounded.
constexpr qsizetype kLargestReach = 1 << 15;

// As a line edit shows them: control characters and line breaks draw as spaces. So does the
// object replacement character in Qt 6.4's QWidgetLineControl::updateDisplayText, not in 6.8's,
// which draws it as the font does: the Qt the program runs on decides.
void blankControlCharacters(QString& shown)
{
    static const bool blanksObjects = QLibraryInfo::version() < QVersionNumber(6, 8);
    for (QChar& c : shown) {
        if ((c.unicode() < 0x20 && c.unicode() != u'\t') || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator
            || (blanksObjects && c == QChar::ObjectReplacementCharacter))
            c = QChar(u' ');
    }
}

} // namespace

bool TextBoxLayout::isTextRightToLeft(const TextBoxControl& text)
{
    return text.firstStrongIsRightToLeft(0, kDirectionReach).value_or(false);
}

void TextBoxLayout::setFont(const QFont& font)
{
    m_font = font;
    m_reach = 0;
    m_valid = false;
}

void TextBoxLayout::setViewWidth(int width)
{
    if (width != m_viewWidth) {
        m_viewWidth = width;
        m_reach = 0;
    }
}

void TextBoxLayout::textChanged(qsizetype position, qsizetype removed, qsizetype inserted)
{
    const auto shift = [&](qsizetype& at, bool end) {
        if (at >= position + removed)
            at += inserted - removed;
        else if (at > position)
            at = end ? position + inserted : position;
    };
    shift(m_first, false);
    shift(m_last, true);
    // An edit at or before the character at the left edge leaves the scroll where it was, as a
    // line edit's; the character no longer marks it.
    if (position <= m_leftPosition)
        m_leftPosition = -1;
    m_valid = false;
}

bool TextBoxLayout::windowNeedsPlacing(qsizetype cursor) const
{
    const qsizetype margin = m_reach / 2;
    return m_last > m_textSize || m_first > m_last || cursor < m_first || cursor > m_last
        || (m_first > 0 && cursor < m_first + margin)
        || (m_last < m_textSize && cursor > m_last - margin) || m_last - m_first > 4 * m_reach
        || m_last - m_first < std::min(m_textSize, 2 * m_reach);
}

void TextBoxLayout::arrange(const TextBoxControl& text, const Preedit& preedit)
{
    const qsizetype cursor = text.cursor();
    m_textSize = text.size();
    m_cursor = cursor;
    if (m_reach == 0) {
        const qreal average = std::max<qreal>(1, QFontMetricsF(m_font).averageCharWidth());
        m_reach = std::max<qsizetype>(32, 2 * std::ceil(m_viewWidth / average) + 8);
        m_valid = false;
    }
    if (windowNeedsPlacing(cursor)) {
        placeWindow(text, cursor);
        m_valid = false;
    }
    if (!m_valid)
        layOut(text, preedit);
    scrollToCaret(text.size());
    // Narrow characters: widen the window until it covers the view.
    while (!coversView(m_scroll) && m_last - m_first < text.size() && m_reach < kLargestReach) {
        m_reach = std::min(2 * m_reach, kLargestReach);
        placeWindow(text, cursor);
        layOut(text, preedit);
        scrollToCaret(text.size());
    }
}

void TextBoxLayout::placeWindow(const TextBoxControl& text, qsizetype cursor)
{
    const qsizetype size = text.size();
    m_last = std::min(size, std::max<qsizetype>(0, cursor - m_reach) + 2 * m_reach);
    m_first = std::max<qsizetype>(0, m_last - 2 * m_reach);
    // Never split a surrogate pair.
    if (m_first > 0 && text.at(m_first).isLowSurrogate())
        --m_first;
    if (m_last < size && text.at(m_last).isLowSurrogate())
        ++m_last;
    m_windowMoved = true;
}

void TextBoxLayout::layOut(const TextBoxControl& text, const Preedit& preedit)
{
    QString shown = text.slice(m_first, m_last - m_first);
    blankControlCharacters(shown);
    // As a line edit's: the text's direction aligns it and steers the arrows, while the layout
    // takes its direction from the text with the preedit in it.
    m_textRightToLeft = isTextRightToLeft(text);
    m_rightToLeft = m_textRightToLeft;
    if (!preedit.text.isEmpty() && m_cursor < kDirectionReach) {
        auto found = text.firstStrongIsRightToLeft(0, m_cursor);
        for (const uint c : preedit.text.toUcs4()) {
            const QChar::Direction direction = QChar::direction(char32_t(c));
            if (!found
                && (direction == QChar::DirL || direction == QChar::DirR
                    || direction == QChar::DirAL))
                found = direction != QChar::DirL;
        }
        if (!found)
            found = text.firstStrongIsRightToLeft(m_cursor, kDirectionReach);
        m_rightToLeft = found.value_or(false);
    }
    QTextOption option;
    option.setTextDirection(m_rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    m_layout.clearLayout();
    m_layout.setCacheEnabled(true);
    m_layout.setFont(m_font);
    m_layout.setTextOption(option);
    m_layout.setText(shown);
    m_preeditLength = preedit.text.size();
    m_preeditCursor = preedit.cursor;
    m_layout.setPreeditArea(
        preedit.text.isEmpty() ? -1 : static_cast<int>(m_cursor - m_first), preedit.text);
    QList<QTextLayout::FormatRange> formats = preedit.formats;
    for (QTextLayout::FormatRange& range : formats)
        range.start += static_cast<int>(m_cursor - m_first);
    m_layout.setFormats(formats);
    m_layout.beginLayout();
    QTextLine line = m_layout.createLine();
    m_layout.endLayout();
    m_width = line.naturalTextWidth();
    m_ascent = line.ascent();
    m_height = line.height();
    m_inkHeight = QFontMetrics(m_font)
                      .boundingRect(text.slice(m_first, m_last - m_first) + preedit.text)
                      .height();
    m_charactersLaidOut += shown.size() + m_preeditLength;
    m_valid = true;
}

qsizetype TextBoxLayout::layoutPosition(qsizetype position) const
{
    const qsizetype inWindow = std::clamp(position, m_first, m_last) - m_first;
    return position > m_cursor ? inWindow + m_preeditLength : inWindow;
}

qsizetype TextBoxLayout::textPosition(qsizetype layoutPosition) const
{
    const qsizetype caret = m_cursor - m_first;
    if (layoutPosition > caret + m_preeditLength)
        return m_first + layoutPosition - m_preeditLength;
    return m_first + std::min(layoutPosition, caret);
}

void TextBoxLayout::scrollToCaret(qsizetype textSize)
{
    // Whole pixels, by the rules of Qt 6.4's QLineEdit::paintEvent: the scroll stays where it
    // was (an edit does not move it) until the caret leaves the view or the text's end leaves
    // space. Only when the window moves is it carried over, on the character at the left edge.
    const QTextLine line = m_layout.lineAt(0);
    m_caretX = line.cursorToX(static_cast<int>(layoutPosition(m_cursor) + m_preeditCursor));
    int scroll = qRound(m_scroll);
    if (m_windowMoved && m_leftPosition >= m_first && m_leftPosition <= m_last) {
        scroll = qRound(
            line.cursorToX(static_cast<int>(layoutPosition(m_leftPosition))) + m_leftOffset);
    }
    m_windowMoved = false;
    m_scroll = settledScroll(scroll, textSize);
    m_leftPosition = textPosition(line.xToCursor(m_scroll, QTextLine::CursorOnCharacter));
    m_leftOffset = m_scroll - line.cursorToX(static_cast<int>(layoutPosition(m_leftPosition)));
}

int TextBoxLayout::settledScroll(int scroll, qsizetype textSize) const
{
    const bool leftEnd = m_rightToLeft ? m_last == textSize : m_first == 0;
    const bool rightEnd = m_rightToLeft ? m_first == 0 : m_last == textSize;
    const int view = m_viewWidth;
    const int caret = qRound(m_caretX);
    const int widthUsed = qRound(m_width) + 1;
    // The line edit applies its rules once a paint, and a second paint may move the view again
    // (the caret brought into view, then the text's end): the box shows where they settle.
    for (int round = 0; round < 3; ++round) {
        const int before = scroll;
        if (leftEnd && rightEnd && widthUsed <= view)
            scroll = m_textRightToLeft ? widthUsed - view + 1 : 0;
        else if (caret - scroll >= view)
            scroll = caret - view + 1;
        else if (caret - scroll < 0 && scroll < widthUsed)
            scroll = caret;
        else if (rightEnd && widthUsed - scroll < view)
            scroll = widthUsed - view + 1;
        else if (leftEnd)
            scroll = std::max(0, scroll);
        if (scroll == before)
            break;
    }
    return scroll;
}

bool TextBoxLayout::coversView(qreal scroll) const
{
    const bool leftEnd = m_rightToLeft ? m_last == m_textSize : m_first == 0;
    const bool rightEnd = m_rightToLeft ? m_first == 0 : m_last == m_textSize;
    return (leftEnd || scroll >= 0) && (rightEnd || scroll + m_viewWidth <= m_width);
}

qreal TextBoxLayout::viewX(qsizetype position) const
{
    return m_layout.lineAt(0).cursorToX(static_cast<int>(layoutPosition(position))) - m_scroll;
}

qsizetype TextBoxLayout::positionAt(qreal viewX, QTextLine::CursorPosition kind) const
{
    return textPosition(m_layout.lineAt(0).xToCursor(viewX + m_scroll, kind));
}

int TextBoxLayout::preeditOffsetAt(qreal viewX) const
{
    if (m_preeditLength == 0)
        return -1;
    const qsizetype at = m_layout.lineAt(0).xToCursor(viewX + m_scroll) - (m_cursor - m_first);
    return at >= 0 && at <= m_preeditLength ? static_cast<int>(at) : -1;
}

void TextBoxLayout::draw(QPainter& painter, QPointF origin, qsizetype selectionStart,
    qsizetype selectionEnd, const QTextCharFormat& selectionFormat, const QRectF& clip) const
{
    QList<QTextLayout::FormatRange> selections;
    const qsizetype first = layoutPosition(std::max(selectionStart, m_first));
    const qsizetype last = layoutPosition(std::min(selectionEnd, m_last));
    if (selectionEnd > selectionStart && last > first) {
        selections.append(
            { static_cast<int>(first), static_cast<int>(last - first), selectionFormat });
    }
    m_layout.draw(&painter, origin - QPointF(m_scroll, 0), selections, clip);
}

void TextBoxLayout::drawCaret(QPainter& painter, QPointF origin, int width) const
{
    m_layout.drawCursor(&painter, origin - QPointF(m_scroll, 0),
        static_cast<int>(layoutPosition(m_cursor) + m_preeditCursor), width);
}

} // namespace tavendro
