// SPDX-License-Identifier: MIT
#include "textboxwidget.h"

#include <QInputMethodEvent>
#include <QTextCharFormat>
#include <limits>

namespace tavendro {

namespace {

// Input methods see this much text on each side of the caret: the whole of a short text, and a
// bounded neighbourhood of a long one.
constexpr qsizetype kSurroundingReach = 1024;

} // namespace

std::pair<qsizetype, qsizetype> TextBoxWidget::surroundingRange() const
{
    const qsizetype cursor = m_control.cursor();
    return { std::max<qsizetype>(0, cursor - kSurroundingReach),
        std::min(m_control.size(), cursor + kSurroundingReach) };
}

void TextBoxWidget::inputMethodEvent(QInputMethodEvent* event)
{
    const bool input = !event->commitString().isEmpty() || event->preeditString() != m_preedit.text
        || event->replacementLength() > 0;
    if (input)
        commitInputMethod(event);
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Selection) {
            // As the line edit's, an input method's selection does not end the undo step.
            const qsizetype start = m_surroundingStart + attribute.start;
            m_control.select(start, start + attribute.length, false);
            noteCursorMoved(true);
        }
    }
    composeInputMethod(event);
    event->accept();
}

void TextBoxWidget::commitInputMethod(QInputMethodEvent* event)
{
    // As Qt 6.4's QWidgetLineControl::processInputMethodEvent: the selection goes, then the
    // replacement, counted from the caret that leaves, and the commit takes its place.
    const QString& commit = event->commitString();
    if (!commit.isEmpty() && m_control.filtered(commit).isEmpty())
        return;
    const qsizetype caret
        = m_control.hasSelection() ? m_control.selectionStart() : m_control.cursor();
    const qsizetype rest
        = m_control.size() - (m_control.selectionEnd() - m_control.selectionStart());
    const qsizetype from = std::clamp<qsizetype>(caret + event->replacementStart(), 0, rest);
    qsizetype to = from + event->replacementLength();
    // A replacement that runs past the end replaces nothing.
    if (to > rest)
        to = from;
    applyCommit(from, to, commit);
    if (commit.isEmpty()) {
        // An empty commit leaves the caret where it was, less what went before it.
        qsizetype at = caret;
        if (event->replacementStart() <= 0)
            at -= std::min<qsizetype>(-event->replacementStart(), to - from);
        at = std::clamp<qsizetype>(at, 0, m_control.size());
        m_control.select(at, at, false);
        noteCursorMoved(false);
    }
}

void TextBoxWidget::applyCommit(qsizetype from, qsizetype to, const QString& commit)
{
    if (to > from) {
        // Two undo steps, as the line edit's: the selection, then the replacement, which an
        // undo leaves selected.
        if (m_control.hasSelection()) {
            edit(m_control.selectionStart(), m_control.selectionEnd(), {}, EditKind::Remove);
            m_control.separate();
        }
        m_control.select(to, from);
        edit(from, to, commit, EditKind::InputMethod);
    } else if (m_control.hasSelection()) {
        edit(m_control.selectionStart(), m_control.selectionEnd(), from, from, commit,
            EditKind::InputMethod);
    } else if (!commit.isEmpty()) {
        // An undo puts the caret where the commit went, not where it was.
        m_control.select(from, from, false);
        edit(from, from, commit, EditKind::InputMethod);
    }
}

void TextBoxWidget::composeInputMethod(QInputMethodEvent* event)
{
    Preedit preedit;
    preedit.text = event->preeditString();
    preedit.cursor = static_cast<int>(preedit.text.size());
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor) {
            preedit.cursor = attribute.start;
            preedit.caretVisible = attribute.length != 0;
        } else if (attribute.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format
                = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
            if (format.isValid())
                preedit.formats.append({ attribute.start, attribute.length, format });
        }
    }
    preedit.cursor = std::clamp(preedit.cursor, 0, static_cast<int>(preedit.text.size()));
    m_preedit = std::move(preedit);
    m_layout.invalidate();
    update();
    updateMicroFocus();
}

QVariant TextBoxWidget::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const auto [first, last] = surroundingRange();
    const auto relative = [first = first, last = last](qsizetype at) {
        return static_cast<int>(std::clamp(at, first, last) - first);
    };
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        return cursorRect();
    case Qt::ImAnchorRectangle:
        return characterRect(static_cast<int>(m_control.anchor()));
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        m_surroundingStart = first;
        return relative(m_control.cursor());
    case Qt::ImAnchorPosition:
        m_surroundingStart = first;
        return relative(m_control.anchor());
    case Qt::ImSurroundingText:
        m_surroundingStart = first;
        return m_control.slice(first, last - first);
    case Qt::ImTextBeforeCursor:
        return m_control.slice(first, m_control.cursor() - first);
    case Qt::ImTextAfterCursor:
        return m_control.slice(m_control.cursor(), last - m_control.cursor());
    case Qt::ImCurrentSelection:
        return m_control.selectedText();
    case Qt::ImMaximumTextLength:
        return std::numeric_limits<int>::max();
    case Qt::ImHints:
        return static_cast<int>(inputMethodHints());
    default:
        return QWidget::inputMethodQuery(query);
    }
}

} // namespace tavendro
