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
    if (!m_keyFilter) {
        if (!editingKeyPress(event))
            event->ignore();
    } else if (event->modifiers() & Qt::ControlModifier) {
        ctrlKeyPress(event);
    } else if (!text.isEmpty() && text.front().unicode() < 0x20) {
        // A typed control character (Backspace, Enter, Escape...) is a key press of its own.
        auto keyAscii = static_cast<std::int16_t>(text.front().unicode());
        if (!raiseKeyPress(keyAscii))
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
    if (event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z) {
        auto keyAscii = static_cast<std::int16_t>(event->key() - Qt::Key_A + 1);
        raiseKeyPress(keyAscii);
    }
    event->accept();
}

void TextBoxWidget::typedKeyPress(QKeyEvent* event)
{
    // Typed characters raise their key press before the box sees them, so a key whose
    // characters are all discarded leaves the text, and any selection in it, untouched.
    const QString kept = filtered(event->text());
    if (!kept.isEmpty())
        applyEdit(m_model.selectionStart(), m_model.selectionEnd(), kept, EditKind::Typing);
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
        if (!m_model.hasSelection())
            m_model.moveCursor(m_model.nextWordStart(m_model.cursor()), true);
        deleteSelection();
    } else if (event == QKeySequence::DeleteStartOfWord) {
        if (!m_model.hasSelection())
            m_model.moveCursor(m_model.previousWordStart(m_model.cursor()), true);
        deleteSelection();
    } else if (event == QKeySequence::Backspace || event->key() == Qt::Key_Backspace) {
        backspace();
    } else if (isTypedText(event)) {
        applyEdit(
            m_model.selectionStart(), m_model.selectionEnd(), event->text(), EditKind::Typing);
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
    const qsizetype cursor = m_model.cursor();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const auto step = [&](bool forward, bool word) {
        if (!shift && !word && m_model.hasSelection())
            return forward ? m_model.selectionEnd() : m_model.selectionStart();
        if (word)
            return forward ? m_model.nextWordStart(cursor) : m_model.previousWordStart(cursor);
        return forward ? m_model.nextCharacter(cursor) : m_model.previousCharacter(cursor);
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
        target = m_model.size();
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
    if (m_keyFilter && (event->modifiers() & Qt::ControlModifier))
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
