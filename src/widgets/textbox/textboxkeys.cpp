// SPDX-License-Identifier: MIT
// The keys: the key map (textboxkeymap.cpp) says which edit a key makes; the widget makes it.
#include "textboxkeymap.h"
#include "textboxwidget.h"

#include <QKeyEvent>
#include <QLibraryInfo>

namespace tavendro {

namespace {

KeyPress keyPress(const QKeyEvent* event)
{
    return { event->key(), event->modifiers(), event->text() };
}

} // namespace

KeyContext TextBoxWidget::keyContext() const
{
    // The platform's bindings and the running Qt decide, as they do for its line edits.
    static const QVersionNumber running = QLibraryInfo::version();
    return { QKeySequence::keyBindings, running, m_control.hasFilter() };
}

bool TextBoxWidget::isEditingShortcut(QKeyEvent* event) const
{
    return takesBeforeShortcuts(keyPress(event), keyContext());
}

void TextBoxWidget::keyPressEvent(QKeyEvent* event)
{
    const KeyCommand command = keyCommand(keyPress(event), keyContext());
    // A character the filter drops takes the key, and does nothing else.
    const bool dropped = !command.offered.isNull() && !m_control.keepsCharacter(command.offered);
    event->setAccepted(dropped || runKeyCommand(command, event->text()));
}

bool TextBoxWidget::runKeyCommand(const KeyCommand& command, const QString& text)
{
    switch (command.kind) {
    case KeyCommand::NotOurs:
        return false;
    case KeyCommand::Refused:
        return true;
    case KeyCommand::Type:
        // A key whose characters are all discarded leaves the text, and any selection in it,
        // untouched.
        edit(m_control.selectionStart(), m_control.selectionEnd(), text, EditKind::Typing);
        return true;
    case KeyCommand::Nothing:
        break;
    case KeyCommand::Move:
        moveByKey(command);
        break;
    case KeyCommand::SelectAll:
        selectAll();
        break;
    case KeyCommand::DeleteCharacter:
        command.forward ? del() : backspace();
        break;
    case KeyCommand::DeleteWord:
        deleteWord(command);
        break;
    case KeyCommand::DeleteToEnd:
    case KeyCommand::DeleteLine:
        select(command.kind == KeyCommand::DeleteLine ? 0 : m_control.cursor(), m_control.size());
        copy();
        deleteSelection();
        break;
    case KeyCommand::Cut:
        cut();
        break;
    case KeyCommand::Copy:
        copy();
        break;
    case KeyCommand::Paste:
        pasteFrom(command.primary ? QClipboard::Selection : QClipboard::Clipboard);
        break;
    case KeyCommand::Undo:
        undo();
        break;
    case KeyCommand::Redo:
        redo();
        break;
    }
    // As a line edit, every key it acts on leaves the selection in the primary selection.
    copyToPrimarySelection();
    return true;
}

void TextBoxWidget::moveByKey(const KeyCommand& command)
{
    if (command.unit == KeyCommand::LineEnd) {
        moveCursor(command.forward ? m_control.size() : 0, command.select);
        return;
    }
    if (command.toSelectionEdge && !command.select && m_control.hasSelection()) {
        moveCursor(command.forward ? m_control.selectionEnd() : m_control.selectionStart(), false);
        return;
    }
    // Right and Left follow the text's direction, not the box's.
    const bool rightToLeft = TextBoxLayout::isTextRightToLeft(m_control);
    const bool forward = command.forward != rightToLeft;
    const qsizetype cursor = m_control.cursor();
    qsizetype to = 0;
    if (command.unit == KeyCommand::Word)
        to = forward ? m_control.nextWordStart(cursor) : m_control.previousWordStart(cursor);
    else
        to = forward ? m_control.nextCharacter(cursor) : m_control.previousCharacter(cursor);
    moveCursor(to, command.select);
}

void TextBoxWidget::deleteWord(const KeyCommand& command)
{
    const qsizetype cursor = m_control.cursor();
    if (!m_control.hasSelection() || !command.selectionOnly) {
        // At the start of the text with nothing selected, a backward word delete deletes
        // nothing; the line edit's deletes the character after the caret there.
        if (!command.forward && !m_control.hasSelection() && cursor == 0)
            return;
        moveCursor(
            command.forward ? m_control.nextWordStart(cursor) : m_control.previousWordStart(cursor),
            true);
    }
    if (m_control.hasSelection())
        deleteSelection();
    else if (command.orNextCharacter)
        del();
}

} // namespace tavendro
