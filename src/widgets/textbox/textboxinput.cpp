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
    const qsizetype cursor = m_model.cursor();
    return { std::max<qsizetype>(0, cursor - kSurroundingReach),
        std::min(m_model.size(), cursor + kSurroundingReach) };
}

void TextBoxWidget::inputMethodEvent(QInputMethodEvent* event)
{
    const bool input = !event->commitString().isEmpty() || event->preeditString() != m_preedit.text
        || event->replacementLength() > 0;
    if (input)
        commitInputMethod(event);
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Selection) {
            const qsizetype start = m_surroundingStart + attribute.start;
            m_model.select(start, start + attribute.length);
            noteCursorMoved(true);
        }
    }
    composeInputMethod(event);
    event->accept();
}

bool TextBoxWidget::commitInputMethod(QInputMethodEvent* event)
{
    const QString& commit = event->commitString();
    const qsizetype start = m_model.selectionStart();
    const qsizetype end = m_model.selectionEnd();
    const qsizetype selected = end - start;
    // After the selection goes, the replacement counts from the caret at its start.
    const qsizetype from
        = std::clamp<qsizetype>(start + event->replacementStart(), 0, m_model.size() - selected);
    const qsizetype to = std::min(m_model.size() - selected, from + event->replacementLength());
    if (commit.isEmpty() && from == to && selected == 0)
        return false;
    const auto original = [&](qsizetype at) { return at < start ? at : at + selected; };
    if (selected == 0 || (from <= start && to >= start))
        return insertFiltered(from, original(to), commit, EditKind::Other);
    // A replacement apart from the selection: both go, and the commit fills the replacement.
    QString result = m_model.text();
    result.remove(start, selected);
    result.replace(from, to - from, commit);
    const QString before = m_model.text();
    setText(result);
    return m_model.text() != before;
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
        return characterRect(static_cast<int>(m_model.anchor()));
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        m_surroundingStart = first;
        return relative(m_model.cursor());
    case Qt::ImAnchorPosition:
        m_surroundingStart = first;
        return relative(m_model.anchor());
    case Qt::ImSurroundingText:
        m_surroundingStart = first;
        return m_model.text().sliced(first, last - first);
    case Qt::ImTextBeforeCursor:
        return m_model.text().sliced(first, m_model.cursor() - first);
    case Qt::ImTextAfterCursor:
        return m_model.text().sliced(m_model.cursor(), last - m_model.cursor());
    case Qt::ImCurrentSelection:
        return m_model.selectedText();
    case Qt::ImMaximumTextLength:
        return std::numeric_limits<int>::max();
    case Qt::ImHints:
        return static_cast<int>(inputMethodHints());
    default:
        return QWidget::inputMethodQuery(query);
    }
}

} // namespace tavendro
