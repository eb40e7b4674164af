// SPDX-License-Identifier: MIT
#include "textboxwidget.h"

#include <QKeyEvent>

namespace tavendro {

namespace {

bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

// Text a key types into the box: printable, formatting or private-use characters, not a Ctrl
// combination.
bool isTypedText(const QKeyEvent* event)
{
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    if (first.category() == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    return first.isPrint() || first.category() == QChar::Other_PrivateUse
        || (first.isHighSurrogate() && text.size() > 1 && text[1].isLowSurrogate());
}

} // namespace

void TextBoxWidget::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    if (!m_control.hasFilter()) {
        if (!editingKeyPress(event))
            event->ignore();
    } else if (event->modifiers() & Qt::ControlModifier) {
        ctrlKeyPress(event);
    } else if (!text.isEmpty() && text.front().unicode() < 0x20) {
        // A typed control character (Backspace, Enter, Escape...) is a key press of its own.
        if (!m_control.keepsCharacter(text.front()))
            event->accept();
        else if (!editingKeyPress(event))
            event->ignore();
    } else if (!text.isEmpty() && text.front().category() != QChar::Other_Control) {
        typedKeyPress(event);
    } else if (!editingKeyPress(event)) {
        // Keys that type nothing, Delete among them, work as usual.
        event->ignore();
    }
}

void TextBoxWidget::ctrlKeyPress(QKeyEvent* event)
{
    if (isNavigationKey(event->key())) {
        editingKeyPress(event);
        return;
    }
    // Ctrl+letter is its control code (1..26) whether the platform sends that code or the plain
    // letter; no Ctrl shortcut of the box acts here.
    if (event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
        m_control.keepsCharacter(QChar(static_cast<char16_t>(event->key() - Qt::Key_A + 1)));
    event->accept();
}

void TextBoxWidget::typedKeyPress(QKeyEvent* event)
{
    // A key whose characters are all discarded leaves the text, and any selection in it,
    // untouched.
    edit(m_control.selectionStart(), m_control.selectionEnd(), event->text(), EditKind::Typing);
    event->accept();
}

bool TextBoxWidget::editingKeyPress(QKeyEvent* event)
{
    if (movementKeyPress(event))
        return true;
    if (event == QKeySequence::Undo) {
        undo();
    } else if (event == QKeySequence::Redo) {
        redo();
    } else if (event == QKeySequence::Cut) {
        cut();
    } else if (event == QKeySequence::Copy) {
        copy();
    } else if (event == QKeySequence::Paste) {
        paste();
    } else if (event == QKeySequence::SelectAll) {
        selectAll();
        copyToPrimarySelection();
    } else if (event == QKeySequence::Delete) {
        del();
    } else if (event == QKeySequence::DeleteEndOfWord) {
        deleteTo(m_control.nextWordStart(m_control.cursor()));
    } else if (event == QKeySequence::DeleteStartOfWord) {
        deleteTo(m_control.previousWordStart(m_control.cursor()));
    } else if (event == QKeySequence::Backspace || event->key() == Qt::Key_Backspace) {
        backspace();
    } else if (isTypedText(event)) {
        edit(m_control.selectionStart(), m_control.selectionEnd(), event->text(), EditKind::Typing);
    } else {
        return false;
    }
    event->accept();
    return true;
}

bool TextBoxWidget::movementKeyPress(QKeyEvent* event)
{
    // Right and Left step forwards and backwards in the text unless the box lays out right to
    // left, as a line edit's arrows do.
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    const qsizetype cursor = m_control.cursor();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const auto step = [&](bool forward, bool word) {
        if (!shift && !word && m_control.hasSelection())
            return forward ? m_control.selectionEnd() : m_control.selectionStart();
        if (word)
            return forward ? m_control.nextWordStart(cursor) : m_control.previousWordStart(cursor);
        return forward ? m_control.nextCharacter(cursor) : m_control.previousCharacter(cursor);
    };
    qsizetype target;
    if (event == QKeySequence::MoveToNextChar || event == QKeySequence::SelectNextChar)
        target = step(!mirrored, false);
    else if (event == QKeySequence::MoveToPreviousChar || event == QKeySequence::SelectPreviousChar)
        target = step(mirrored, false);
    else if (event == QKeySequence::MoveToNextWord || event == QKeySequence::SelectNextWord)
        target = step(!mirrored, true);
    else if (event == QKeySequence::MoveToPreviousWord || event == QKeySequence::SelectPreviousWord)
        target = step(mirrored, true);
    else if (event == QKeySequence::MoveToStartOfLine || event == QKeySequence::MoveToStartOfBlock
        || event == QKeySequence::SelectStartOfLine || event == QKeySequence::SelectStartOfBlock
        || event == QKeySequence::MoveToStartOfDocument
        || event == QKeySequence::SelectStartOfDocument)
        target = 0;
    else if (event == QKeySequence::MoveToEndOfLine || event == QKeySequence::MoveToEndOfBlock
        || event == QKeySequence::SelectEndOfLine || event == QKeySequence::SelectEndOfBlock
        || event == QKeySequence::MoveToEndOfDocument || event == QKeySequence::SelectEndOfDocument)
        target = m_control.size();
    else
        return false;
    moveCursor(target, shift);
    if (shift)
        copyToPrimarySelection();
    event->accept();
    return true;
}

bool TextBoxWidget::isEditingShortcut(QKeyEvent* event) const
{
    // Keys the box handles itself, so that no shortcut of the window takes them first.
    if (m_control.hasFilter() && (event->modifiers() & Qt::ControlModifier))
        return true;
    for (const auto key : { QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Cut,
             QKeySequence::Copy, QKeySequence::Paste, QKeySequence::SelectAll, QKeySequence::Delete,
             QKeySequence::DeleteEndOfWord, QKeySequence::DeleteStartOfWord,
             QKeySequence::MoveToNextWord, QKeySequence::MoveToPreviousWord,
             QKeySequence::SelectNextWord, QKeySequence::SelectPreviousWord,
             QKeySequence::MoveToStartOfLine, QKeySequence::MoveToEndOfLine,
             QKeySequence::SelectStartOfLine, QKeySequence::SelectEndOfLine }) {
        if (event->matches(key))
            return true;
    }
    // Plain typing too, as a line edit takes it; Alt combinations stay free for mnemonics.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier) && isTypedText(event);
}

} // namespace tavendro
