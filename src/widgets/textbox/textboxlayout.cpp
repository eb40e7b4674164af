// SPDX-License-Identifier: MIT
#include "textboxlayout.h"

#include "../qt/qtrules.h"
#include "textboxcontrol.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLine>
#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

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
    static const bool blanksObjects = !qtrules::holds(qtrules::Rule::ObjectReplacementDrawn);
    for (QChar& c : shown) {
        if ((c.unicode() < 0x20 && c.unicode() != u'\t') || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator
            || (blanksObjects && c == QChar::ObjectReplacementCharacter))
            c = QChar(u' ');
    }
}

// Whether a window [first, last) of a text of this size no longer serves a caret at cursor: the
// caret is too near an edge that is not the text's end, or the window is too wide or too narrow
// for the reach.
bool needsPlacing(
    qsizetype first, qsizetype last, qsizetype size, qsizetype cursor, qsizetype reach)
{
    const qsizetype margin = reach / 2;
    return last > size || first > last || cursor < first || cursor > last
        || (first > 0 && cursor < first + margin) || (last < size && cursor > last - margin)
        || last - first > 4 * reach || last - first < std::min(size, 2 * reach);
}

// The window of reach characters on each side of the cursor, shifted to stay within the text and
// never splitting a surrogate pair.
template <typename Text>
std::pair<qsizetype, qsizetype> windowAround(
    const Text& text, qsizetype size, qsizetype cursor, qsizetype reach)
{
    qsizetype last = std::min(size, std::max<qsizetype>(0, cursor - reach) + 2 * reach);
    qsizetype first = std::max<qsizetype>(0, last - 2 * reach);
    if (first > 0 && text.at(first).isLowSurrogate())
        --first;
    if (last < size && text.at(last).isLowSurrogate())
        ++last;
    return { first, last };
}

// As the toUcs4() of the text, read in place: the direction of its first strong character in
// [0, end), if any.
std::optional<bool> firstStrongIsRightToLeft(const QString& text, qsizetype end)
{
    for (qsizetype i = 0; i < end; ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text.at(++i).unicode());
        const QChar::Direction direction = QChar::direction(c);
        if (direction == QChar::DirL || direction == QChar::DirR || direction == QChar::DirAL)
            return direction != QChar::DirL;
    }
    return std::nullopt;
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
    return needsPlacing(m_first, m_last, m_textSize, cursor, m_reach);
}

void TextBoxLayout::placePreeditWindow(const Preedit& preedit)
{
    const qsizetype size = preedit.text.size();
    if (!needsPlacing(m_preeditFirst, m_preeditLast, size, preedit.cursor, m_reach))
        return;
    const auto [first, last] = windowAround(preedit.text, size, preedit.cursor, m_reach);
    // Only a new start shifts what the layout holds; a window that grows or shrinks at its end
    // leaves the scroll where it was, as a whole preedit's would.
    m_preeditWindowMoved = first != m_preeditFirst;
    m_preeditFirst = first;
    m_preeditLast = last;
    m_valid = false;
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
    placePreeditWindow(preedit);
    if (!m_valid)
        layOut(text, preedit);
    scrollToCaret(text.size());
    // Narrow characters: widen the windows until they cover the view.
    while (!coversView(m_scroll)
        && (m_last - m_first < text.size() || m_preeditLast - m_preeditFirst < preedit.text.size())
        && m_reach < kLargestReach) {
        m_reach = std::min(2 * m_reach, kLargestReach);
        placeWindow(text, cursor);
        placePreeditWindow(preedit);
        layOut(text, preedit);
        scrollToCaret(text.size());
    }
}

void TextBoxLayout::placeWindow(const TextBoxControl& text, qsizetype cursor)
{
    std::tie(m_first, m_last) = windowAround(text, text.size(), cursor, m_reach);
    m_windowMoved = true;
}

void TextBoxLayout::layOut(const TextBoxControl& text, const Preedit& preedit)
{
    // A preedit longer than its window is cut: the text beyond a cut lies further from the caret
    // than the cut, out of view, and is left out so that what is laid out reads as it shows.
    m_preeditLength = preedit.text.size();
    const bool whole = m_preeditFirst == 0 && m_preeditLast == m_preeditLength;
    m_shownFirst = m_preeditFirst > 0 ? m_cursor : m_first;
    m_shownLast = m_preeditLast < m_preeditLength ? m_cursor : m_last;
    // The event's own string when it fits, else a copy of the window only.
    const QString preeditShown
        = whole ? preedit.text : preedit.text.mid(m_preeditFirst, m_preeditLast - m_preeditFirst);
    m_preeditShown = preeditShown.size();
    m_preeditCursor = static_cast<int>(preedit.cursor - m_preeditFirst);
    QString shown = text.slice(m_shownFirst, m_shownLast - m_shownFirst);
    blankControlCharacters(shown);
    // As a line edit's: the text's direction aligns it and steers the arrows, while the layout
    // takes its direction from the text with the preedit in it, read near its start only.
    m_textRightToLeft = isTextRightToLeft(text);
    m_rightToLeft = m_textRightToLeft;
    if (!preedit.text.isEmpty() && m_cursor < kDirectionReach) {
        auto found = text.firstStrongIsRightToLeft(0, m_cursor);
        if (!found) {
            found = firstStrongIsRightToLeft(
                preedit.text, whole ? m_preeditLength : std::min(m_preeditLength, kDirectionReach));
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
    const int caret = static_cast<int>(m_cursor - m_shownFirst);
    m_layout.setPreeditArea(preeditShown.isEmpty() ? -1 : caret, preeditShown);
    // The input method counts its formats in the whole preedit; the layout, in the window.
    QList<QTextLayout::FormatRange> formats;
    for (const QTextLayout::FormatRange& range : preedit.formats) {
        if (whole) {
            formats.append({ range.start + caret, range.length, range.format });
            continue;
        }
        const qsizetype start = std::max<qsizetype>(range.start, m_preeditFirst);
        const qsizetype end
            = std::min<qsizetype>(qsizetype(range.start) + range.length, m_preeditLast);
        if (end > start) {
            formats.append({ static_cast<int>(start - m_preeditFirst) + caret,
                static_cast<int>(end - start), range.format });
        }
    }
    m_layout.setFormats(formats);
    m_layout.beginLayout();
    QTextLine line = m_layout.createLine();
    m_layout.endLayout();
    m_width = line.naturalTextWidth();
    m_ascent = line.ascent();
    m_height = line.height();
    m_inkHeight
        = QFontMetrics(m_font)
              .boundingRect(text.slice(m_shownFirst, m_shownLast - m_shownFirst) + preeditShown)
              .height();
    m_charactersLaidOut += shown.size() + m_preeditShown;
    m_valid = true;
}

qsizetype TextBoxLayout::layoutPosition(qsizetype position) const
{
    const qsizetype inWindow = std::clamp(position, m_shownFirst, m_shownLast) - m_shownFirst;
    return position > m_cursor ? inWindow + m_preeditShown : inWindow;
}

qsizetype TextBoxLayout::textPosition(qsizetype layoutPosition) const
{
    const qsizetype caret = m_cursor - m_shownFirst;
    if (layoutPosition > caret + m_preeditShown)
        return m_shownFirst + layoutPosition - m_preeditShown;
    return m_shownFirst + std::min(layoutPosition, caret);
}

void TextBoxLayout::scrollToCaret(qsizetype textSize)
{
    // Whole pixels, by the rules of Qt 6.4's QLineEdit::paintEvent: the scroll stays where it
    // was (an edit does not move it) until the caret leaves the view or the text's end leaves
    // space. Only when the window moves is it carried over, on the character at the left edge.
    // The preedit's window moves likewise, carried over on its character at the left edge.
    const QTextLine line = m_layout.lineAt(0);
    const qsizetype preeditStart = layoutPosition(m_cursor);
    m_caretX = line.cursorToX(static_cast<int>(preeditStart + m_preeditCursor));
    int scroll = qRound(m_scroll);
    if (m_preeditWindowMoved && m_leftPreedit >= m_preeditFirst && m_leftPreedit <= m_preeditLast) {
        scroll
            = qRound(line.cursorToX(static_cast<int>(preeditStart + m_leftPreedit - m_preeditFirst))
                + m_leftPreeditOffset);
    } else if (m_windowMoved && m_leftPosition >= m_shownFirst && m_leftPosition <= m_shownLast) {
        scroll = qRound(
            line.cursorToX(static_cast<int>(layoutPosition(m_leftPosition))) + m_leftOffset);
    }
    m_windowMoved = false;
    m_preeditWindowMoved = false;
    m_scroll = settledScroll(scroll, textSize);
    const qsizetype left = line.xToCursor(m_scroll, QTextLine::CursorOnCharacter);
    m_leftPosition = textPosition(left);
    m_leftOffset = m_scroll - line.cursorToX(static_cast<int>(layoutPosition(m_leftPosition)));
    const qsizetype inPreedit = left - preeditStart;
    m_leftPreedit = inPreedit >= 0 && inPreedit < m_preeditShown ? m_preeditFirst + inPreedit : -1;
    m_leftPreeditOffset = m_scroll - line.cursorToX(static_cast<int>(left));
}

bool TextBoxLayout::startsAtStart() const
{
    return m_shownFirst == 0 && m_preeditFirst == 0;
}

bool TextBoxLayout::endsAtEnd(qsizetype textSize) const
{
    return m_shownLast == textSize && m_preeditLast == m_preeditLength;
}

int TextBoxLayout::settledScroll(int scroll, qsizetype textSize) const
{
    const bool leftEnd = m_rightToLeft ? endsAtEnd(textSize) : startsAtStart();
    const bool rightEnd = m_rightToLeft ? startsAtStart() : endsAtEnd(textSize);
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
    const bool leftEnd = m_rightToLeft ? endsAtEnd(m_textSize) : startsAtStart();
    const bool rightEnd = m_rightToLeft ? startsAtStart() : endsAtEnd(m_textSize);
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
    if (m_preeditShown == 0)
        return -1;
    const qsizetype at = m_layout.lineAt(0).xToCursor(viewX + m_scroll) - (m_cursor - m_shownFirst);
    return at >= 0 && at <= m_preeditShown ? static_cast<int>(m_preeditFirst + at) : -1;
}

void TextBoxLayout::draw(QPainter& painter, QPointF origin, qsizetype selectionStart,
    qsizetype selectionEnd, const QTextCharFormat& selectionFormat, const QRectF& clip) const
{
    QList<QTextLayout::FormatRange> selections;
    const qsizetype first = layoutPosition(std::max(selectionStart, m_shownFirst));
    const qsizetype last = layoutPosition(std::min(selectionEnd, m_shownLast));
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
