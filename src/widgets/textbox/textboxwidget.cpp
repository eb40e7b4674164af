// SPDX-License-Identifier: MIT
#include "textboxwidget.h"

#include "textboundaries.h"
#include "textboxaccessible.h"

#include <QAccessible>
#include <QGuiApplication>
#include <utility>

namespace tavendro {

TextBoxWidget::TextBoxWidget(QWidget* parent)
    : QWidget(parent)
{
    installTextBoxAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    setCursor(Qt::IBeamCursor);
    setBackgroundRole(QPalette::Base);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
    m_layout.setFont(font());
}

void TextBoxWidget::setKeyFilter(KeyFilter filter)
{
    m_keyFilter = std::move(filter);
}

bool TextBoxWidget::raiseKeyPress(std::int16_t& keyAscii) const
{
    m_keyFilter(keyAscii);
    return keyAscii != 0;
}

QString TextBoxWidget::filtered(const QString& text) const
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        auto keyAscii = static_cast<std::int16_t>(c.unicode());
        if (raiseKeyPress(keyAscii))
            kept.append(QChar(static_cast<char16_t>(keyAscii)));
    }
    return kept;
}

void TextBoxWidget::setText(const QString& text)
{
    QString result = text;
    if (m_keyFilter && !m_programWrite) {
        // A whole new text replaces one run of the old one: what lies between their common
        // prefix and suffix is what it inserts, and only that is filtered.
        const QString& before = m_model.text();
        const qsizetype shorter = std::min(before.size(), text.size());
        qsizetype prefix = 0;
        while (prefix < shorter && before[prefix] == text[prefix])
            ++prefix;
        qsizetype suffix = 0;
        while (suffix < shorter - prefix
            && before[before.size() - 1 - suffix] == text[text.size() - 1 - suffix])
            ++suffix;
        const QString inserted = text.sliced(prefix, text.size() - suffix - prefix);
        const QString kept = filtered(inserted);
        // As with a typed key, an insertion whose characters are all discarded changes nothing.
        result = kept.isEmpty() && !inserted.isEmpty()
            ? before
            : text.first(prefix) + kept + text.last(suffix);
    }
    if (result == m_model.text()) {
        m_model.reset(result);
        noteCursorMoved(false);
        return;
    }
    noteChange(m_model.reset(result));
}

void TextBoxWidget::setProgramText(const QString& text)
{
    const bool outer = std::exchange(m_programWrite, true);
    setText(text);
    m_programWrite = outer;
}

bool TextBoxWidget::insertFiltered(qsizetype from, qsizetype to, const QString& text, EditKind kind)
{
    if (!m_keyFilter) {
        applyEdit(from, to, text, kind);
        return true;
    }
    const QString kept = filtered(text);
    if (kept.isEmpty() && !text.isEmpty())
        return false;
    applyEdit(from, to, kept, kind);
    return true;
}

void TextBoxWidget::applyEdit(qsizetype from, qsizetype to, const QString& text, EditKind kind)
{
    if (from == to && text.isEmpty()) {
        moveCursor(from, false);
        return;
    }
    noteChange(m_model.replace(from, to, text, kind));
}

void TextBoxWidget::noteChange(const TextBoxModel::Change& change)
{
    m_layout.textChanged(change.position, change.removed.size(), change.inserted);
    const QString& now = m_model.text();
    const bool differs = change.removed.size() != change.inserted
        || QStringView(now).sliced(change.position, change.inserted) != change.removed;
    if (QAccessible::isActive())
        announceChange(change);
    noteCursorMoved(false);
    if (differs)
        emit changed();
}

// Readers get the change's place and at most the bound's worth of what it removed and inserted:
// the whole of a large paste would be larger than a message the bus carries.
void TextBoxWidget::announceChange(const TextBoxModel::Change& change)
{
    const auto position = static_cast<int>(change.position);
    const TextSlicer slicer
        = [this](qsizetype from, qsizetype length) { return slice(from, length); };
    const TextItem shown
        = boundedRange(slicer, length(), change.position, change.position + change.inserted);
    const QString inserted = slice(shown.start, shown.end - shown.start);
    const TextSlicer removedSlicer = [&change](qsizetype from, qsizetype length) {
        return change.removed.sliced(from, length);
    };
    const TextItem gone
        = boundedRange(removedSlicer, change.removed.size(), 0, change.removed.size());
    const QString removed = change.removed.first(gone.end);
    if (removed.isEmpty()) {
        QAccessibleTextInsertEvent event(this, position, inserted);
        QAccessible::updateAccessibility(&event);
    } else if (inserted.isEmpty()) {
        QAccessibleTextRemoveEvent event(this, position, removed);
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleTextUpdateEvent event(this, position, removed, inserted);
        QAccessible::updateAccessibility(&event);
    }
}

void TextBoxWidget::moveCursor(qsizetype position, bool mark)
{
    const bool hadSelection = m_model.hasSelection();
    m_model.moveCursor(position, mark);
    noteCursorMoved(mark || hadSelection);
}

void TextBoxWidget::noteCursorMoved(bool selectionChanged)
{
    // The preedit shows at the caret, so it moves with it.
    if (!m_preedit.text.isEmpty())
        m_layout.invalidate();
    restartBlinking();
    update();
    updateMicroFocus();
    if (!QAccessible::isActive())
        return;
    if (selectionChanged) {
        QAccessibleTextSelectionEvent event(
            this, selectionStart(), selectionStart() + selectionLength());
        event.setCursorPosition(cursorPosition());
        QAccessible::updateAccessibility(&event);
    }
    QAccessibleTextCursorEvent event(this, cursorPosition());
    QAccessible::updateAccessibility(&event);
}

void TextBoxWidget::setCursorPosition(int position)
{
    moveCursor(position, false);
}

int TextBoxWidget::selectionStart() const
{
    return m_model.hasSelection() ? static_cast<int>(m_model.selectionStart()) : -1;
}

int TextBoxWidget::selectionLength() const
{
    return static_cast<int>(m_model.selectionEnd() - m_model.selectionStart());
}

void TextBoxWidget::setSelection(int start, int length)
{
    if (start < 0 || start > m_model.size())
        return;
    if (length == 0) {
        moveCursor(start, false);
        return;
    }
    m_model.select(start, std::clamp<qsizetype>(qsizetype { start } + length, 0, m_model.size()));
    noteCursorMoved(true);
}

void TextBoxWidget::selectAll()
{
    m_model.select(0, m_model.size());
    noteCursorMoved(true);
}

void TextBoxWidget::deselect()
{
    moveCursor(m_model.cursor(), false);
}

void TextBoxWidget::home(bool mark)
{
    moveCursor(0, mark);
}

void TextBoxWidget::end(bool mark)
{
    moveCursor(m_model.size(), mark);
}

void TextBoxWidget::insert(const QString& text)
{
    insertFiltered(m_model.selectionStart(), m_model.selectionEnd(), text, EditKind::Other);
}

void TextBoxWidget::undo()
{
    if (m_model.canUndo())
        noteChange(m_model.undo());
}

void TextBoxWidget::redo()
{
    if (m_model.canRedo())
        noteChange(m_model.redo());
}

void TextBoxWidget::copy() const
{
    if (m_model.hasSelection())
        QGuiApplication::clipboard()->setText(m_model.selectedText());
}

void TextBoxWidget::cut()
{
    if (!m_model.hasSelection())
        return;
    copy();
    deleteSelection();
}

void TextBoxWidget::paste()
{
    pasteFrom(QClipboard::Clipboard);
}

void TextBoxWidget::pasteFrom(QClipboard::Mode mode)
{
    const QString clip = QGuiApplication::clipboard()->text(mode);
    if (clip.isEmpty() && !m_model.hasSelection())
        return;
    m_model.separate();
    insertFiltered(m_model.selectionStart(), m_model.selectionEnd(), clip, EditKind::Other);
    m_model.separate();
}

void TextBoxWidget::deleteSelection()
{
    if (m_model.hasSelection())
        applyEdit(m_model.selectionStart(), m_model.selectionEnd(), {}, EditKind::Other);
}

void TextBoxWidget::del()
{
    if (m_model.hasSelection()) {
        deleteSelection();
        return;
    }
    const qsizetype cursor = m_model.cursor();
    if (cursor < m_model.size())
        applyEdit(cursor, m_model.nextCharacter(cursor), {}, EditKind::Delete);
}

void TextBoxWidget::backspace()
{
    if (m_model.hasSelection()) {
        deleteSelection();
        return;
    }
    const qsizetype cursor = m_model.cursor();
    if (cursor == 0)
        return;
    // One character back, a surrogate pair as one, as a line edit's Backspace does.
    const QString& text = m_model.text();
    qsizetype from = cursor - 1;
    if (from > 0 && text[from].isLowSurrogate() && text[from - 1].isHighSurrogate())
        --from;
    applyEdit(from, cursor, {}, EditKind::Backspace);
}

} // namespace tavendro
