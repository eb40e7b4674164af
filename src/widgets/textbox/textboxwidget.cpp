// SPDX-License-Identifier: MIT
#include "textboxwidget.h"

#include "../text/textboundaries.h"
#include "../transfer/clipboard.h"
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
    takeLineEditPalette();
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
    m_layout.setFont(font());
}

void TextBoxWidget::setCharacterFilter(TextBoxControl::CharacterFilter filter)
{
    m_control.setFilter(std::move(filter));
}

void TextBoxWidget::setText(const QString& text)
{
    // The program's write resets the input method, and the composition with it.
    if (!m_preedit.text.isEmpty()) {
        if (hasFocus())
            QGuiApplication::inputMethod()->reset();
        m_preedit = {};
        m_layout.invalidate();
    }
    noteEdit(m_control.setText(text), m_control.hasSelection());
}

void TextBoxWidget::setTextFromUser(const QString& text)
{
    const bool hadSelection = m_control.hasSelection();
    noteEdit(m_control.setTextFromUser(text), hadSelection);
}

void TextBoxWidget::edit(qsizetype from, qsizetype to, const QString& text, EditKind kind)
{
    const bool hadSelection = m_control.hasSelection();
    noteEdit(m_control.edit(from, to, text, kind), hadSelection);
}

void TextBoxWidget::edit(qsizetype removeFrom, qsizetype removeTo, qsizetype from, qsizetype to,
    const QString& text, EditKind kind)
{
    const bool hadSelection = m_control.hasSelection();
    noteEdit(m_control.removeAndReplace(removeFrom, removeTo, from, to, text, kind), hadSelection);
}

void TextBoxWidget::noteEdit(const std::optional<TextBoxControl::Change>& change, bool hadSelection)
{
    if (change)
        noteChange(*change);
    else
        noteCursorMoved(hadSelection || m_control.hasSelection());
}

void TextBoxWidget::noteChange(const TextBoxControl::Change& change)
{
    // What a paste still being read would go over has changed: it is dropped.
    ClipboardPaste::cancel(this);
    m_layout.textChanged(change.position, change.removed.size(), change.inserted);
    const bool differs = change.removed.size() != change.inserted
        || !m_control.buffer().matches(change.position, change.removed);
    if (QAccessible::isActive())
        announceChange(change);
    noteCursorMoved(false);
    if (differs)
        emit changed();
}

void TextBoxWidget::endComposition()
{
    // As a line edit, a caret moved by anything but the input method ends its composition: the
    // input method commits it if it will, and what it leaves is dropped.
    if (m_preedit.text.isEmpty())
        return;
    QGuiApplication::inputMethod()->commit();
    if (m_preedit.text.isEmpty())
        return;
    m_preedit = {};
    m_layout.invalidate();
}

void TextBoxWidget::select(qsizetype anchor, qsizetype cursor)
{
    // A line edit's selections do not end the undo step; only moving the caret does.
    endComposition();
    m_control.select(anchor, cursor, false);
    noteCursorMoved(true);
}

// Readers get the change's place and at most the bound's worth of what it removed and inserted:
// the whole of a large paste would be larger than a message the bus carries.
void TextBoxWidget::announceChange(const TextBoxControl::Change& change)
{
    const auto position = static_cast<int>(change.position);
    const TextSlicer slicer
        = [this](qsizetype from, qsizetype length) { return m_control.slice(from, length); };
    const TextItem shown = boundedRange(
        slicer, m_control.size(), change.position, change.position + change.inserted);
    const QString inserted = m_control.slice(shown.start, shown.end - shown.start);
    const TextSlicer removedSlicer = [&change](qsizetype from, qsizetype length) {
        return change.removed.slice(from, length);
    };
    const TextItem gone
        = boundedRange(removedSlicer, change.removed.size(), 0, change.removed.size());
    const QString removed = change.removed.slice(0, gone.end);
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
    endComposition();
    const bool hadSelection = m_control.hasSelection();
    m_control.moveCursor(position, mark);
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
    // As a line edit's: the caret is announced only when it has moved, and not while a
    // selection is held, whose announcement carries the caret. A screen reader takes a caret
    // event in a box that has just got the focus for the focus itself, and would then say
    // nothing of the box's name and role.
    const bool caretMoved
        = std::exchange(m_announcedCursor, m_control.cursor()) != m_control.cursor();
    if (!QAccessible::isActive())
        return;
    if (selectionChanged) {
        QAccessibleTextSelectionEvent event(
            this, selectionStart(), selectionStart() + selectionLength());
        event.setCursorPosition(cursorPosition());
        QAccessible::updateAccessibility(&event);
    }
    if (caretMoved && !m_control.hasSelection()) {
        QAccessibleTextCursorEvent event(this, cursorPosition());
        QAccessible::updateAccessibility(&event);
    }
}

void TextBoxWidget::setCursorPosition(int position)
{
    // As a line edit's: a position beyond the end is ignored.
    if (position <= m_control.size())
        moveCursor(std::max(0, position), false);
}

int TextBoxWidget::selectionStart() const
{
    return m_control.hasSelection() ? static_cast<int>(m_control.selectionStart()) : -1;
}

int TextBoxWidget::selectionLength() const
{
    return static_cast<int>(m_control.selectionEnd() - m_control.selectionStart());
}

void TextBoxWidget::setSelection(int start, int length)
{
    if (start < 0 || start > m_control.size())
        return;
    if (length == 0) {
        // Like any of a line edit's selections, this does not end the undo step.
        select(start, start);
        return;
    }
    select(start, std::clamp<qsizetype>(qsizetype { start } + length, 0, m_control.size()));
}

void TextBoxWidget::selectAll()
{
    // A line edit selects all by moving its caret from the start to the end: that ends the undo
    // step, unless the text is empty.
    if (m_control.size() > 0)
        m_control.separate();
    select(0, m_control.size());
}

void TextBoxWidget::deselect()
{
    moveCursor(m_control.cursor(), false);
}

void TextBoxWidget::home(bool mark)
{
    moveCursor(0, mark);
}

void TextBoxWidget::end(bool mark)
{
    moveCursor(m_control.size(), mark);
}

void TextBoxWidget::undo()
{
    noteEdit(m_control.undo(), m_control.hasSelection());
}

void TextBoxWidget::redo()
{
    noteEdit(m_control.redo(), m_control.hasSelection());
}

void TextBoxWidget::copy() const
{
    if (m_control.hasSelection())
        offerText(m_control.selectedBuffer(), QClipboard::Clipboard);
}

void TextBoxWidget::cut()
{
    if (!m_control.hasSelection())
        return;
    copy();
    edit(m_control.selectionStart(), m_control.selectionEnd(), {}, EditKind::Remove);
}

void TextBoxWidget::paste()
{
    pasteFrom(QClipboard::Clipboard);
}

void TextBoxWidget::pasteFrom(QClipboard::Mode mode)
{
    // Another program's text may take a while to come; the paste goes over the selection as it
    // is then.
    ClipboardPaste::start(this, mode, [this](const TextBuffer& clip) {
        const bool hadSelection = m_control.hasSelection();
        if (clip.isEmpty() && !hadSelection)
            return;
        noteEdit(m_control.editShared(
                     m_control.selectionStart(), m_control.selectionEnd(), clip, EditKind::Paste),
            hadSelection);
    });
}

void TextBoxWidget::deleteSelection()
{
    if (m_control.hasSelection())
        edit(m_control.selectionStart(), m_control.selectionEnd(), {}, EditKind::Remove);
}

void TextBoxWidget::del()
{
    if (m_control.hasSelection()) {
        deleteSelection();
        return;
    }
    const qsizetype cursor = m_control.cursor();
    if (cursor < m_control.size())
        edit(cursor, m_control.nextCharacter(cursor), {}, EditKind::Delete);
}

void TextBoxWidget::backspace()
{
    if (m_control.hasSelection()) {
        deleteSelection();
        return;
    }
    const qsizetype cursor = m_control.cursor();
    if (cursor == 0)
        return;
    // One code point back, as a line edit's Backspace does.
    edit(m_control.previousCodePoint(cursor), cursor, {}, EditKind::Backspace);
}

} // namespace tavendro
