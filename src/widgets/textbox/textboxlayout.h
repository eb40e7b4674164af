// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>

class QPainter;

namespace tavendro {

class TextBoxControl;

// What an input method is composing at the caret; shown, but not yet part of the text.
struct Preedit {
    QString text;
    int cursor = 0;
    bool caretVisible = true;
    QList<QTextLayout::FormatRange> formats; // relative to the preedit text
};

// Lays out and draws one line of text by a window of it around the caret, wide enough to cover
// the view, so that shaping, drawing and hit tests cost the same for any length of text. The
// view scrolls horizontally as a line edit's does: the caret stays in it, and the text's ends do
// not leave empty space while text lies beyond the other side. An input method's preedit is laid
// out by a window of the same reach around its own cursor; offsets in it count in the whole
// preedit.
class TextBoxLayout {
public:
    void setFont(const QFont& font);
    void setViewWidth(int width);
    // Call after every change of the text, before arrange(): keeps the window and the scroll
    // position on the same characters.
    void textChanged(qsizetype position, qsizetype removed, qsizetype inserted);
    void invalidate() { m_valid = false; }

    // Brings the window and the scroll position up to date for the caret; lays out only when the
    // text, the preedit or the window changed.
    void arrange(const TextBoxControl& text, const Preedit& preedit);

    // Positions in the text and x in the view, for text inside the window.
    qreal viewX(qsizetype position) const;
    // In whole pixels, as a line edit reports its caret.
    int caretViewX() const { return qRound(m_caretX) - qRound(m_scroll); }
    qsizetype positionAt(
        qreal viewX, QTextLine::CursorPosition kind = QTextLine::CursorBetweenCharacters) const;
    // Where viewX falls in the preedit, counted in its characters; -1 off it.
    int preeditOffsetAt(qreal viewX) const;
    qreal ascent() const { return m_ascent; }
    qreal height() const { return m_height; }
    // The height of the ink of the window's text and the preedit, in the font's metrics.
    int inkHeight() const { return m_inkHeight; }
    // The text's own direction, from its start, without the preedit.
    bool isRightToLeft() const { return m_textRightToLeft; }
    // The same, found without laying anything out.
    static bool isTextRightToLeft(const TextBoxControl& text);

    void draw(QPainter& painter, QPointF origin, qsizetype selectionStart, qsizetype selectionEnd,
        const QTextCharFormat& selectionFormat, const QRectF& clip) const;
    void drawCaret(QPainter& painter, QPointF origin, int width) const;

    // Characters shaped so far: each layout of the window adds its length.
    qsizetype charactersLaidOut() const { return m_charactersLaidOut; }

private:
    bool coversView(qreal scroll) const;
    void placeWindow(const TextBoxControl& text, qsizetype cursor);
    void placePreeditWindow(const Preedit& preedit);
    void layOut(const TextBoxControl& text, const Preedit& preedit);
    void scrollToCaret(qsizetype textSize);
    int settledScroll(int scroll, qsizetype textSize) const;
    // Whether the layout holds the start (the end) of the text with the preedit in it.
    bool startsAtStart() const;
    bool endsAtEnd(qsizetype textSize) const;
    qsizetype layoutPosition(qsizetype position) const;
    qsizetype textPosition(qsizetype layoutPosition) const;
    bool windowNeedsPlacing(qsizetype cursor) const;

    QFont m_font;
    int m_viewWidth = 0;
    QTextLayout m_layout;
    bool m_valid = false;
    bool m_rightToLeft = false; // the layout's direction
    bool m_textRightToLeft = false;
    qsizetype m_reach = 0; // characters on each side of the caret the window aims for
    qsizetype m_first = 0; // the window: [m_first, m_last) of the text
    qsizetype m_last = 0;
    // The text laid out: the window, less its side beyond a cut of the preedit.
    qsizetype m_shownFirst = 0;
    qsizetype m_shownLast = 0;
    qsizetype m_cursor = 0;
    qsizetype m_preeditLength = 0;
    qsizetype m_preeditFirst = 0; // the preedit's window: [m_preeditFirst, m_preeditLast)
    qsizetype m_preeditLast = 0;
    qsizetype m_preeditShown = 0; // its length
    int m_preeditCursor = 0; // in the window
    qsizetype m_textSize = 0;
    qreal m_width = 0; // natural width of the window's line
    qreal m_caretX = 0;
    qreal m_scroll = 0; // x of the line at the view's left edge
    qreal m_ascent = 0;
    qreal m_height = 0;
    int m_inkHeight = 0;
    bool m_windowMoved = false;
    qsizetype m_leftPosition = -1; // the character at the view's left edge, to keep it there
    qreal m_leftOffset = 0;
    bool m_preeditWindowMoved = false;
    qsizetype m_leftPreedit = -1; // the same, in the preedit
    qreal m_leftPreeditOffset = 0;
    qsizetype m_charactersLaidOut = 0;
};

} // namespace tavendro
