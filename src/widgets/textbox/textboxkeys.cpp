// SPDX-License-Identifier: MIT
#include "textboxwidget.h"

#include <QKeyEvent>
#include <QLibraryInfo>
#include <QVersionNumber>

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

// Whether a word delete over a selection deletes only the selection. Qt 6.8's
// QWidgetLineControl::processKeyEvent does so for DeleteStartOfWord and DeleteEndOfWord; 6.4's
// extended the selection by a word first. The Qt the program runs on decides, as its line edits
// do.
bool wordDeletesOnlySelection()
{
    static const bool selectionOnly = QLibraryInfo::version() >= QVersionNumber(6, 8);
    return selectionOnly;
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

// The keys and their order are those of QWidgetLineControl::processKeyEvent (Qt 6.4 to 6.11), so
// that the box edits as the desktop's line edits do.
bool TextBoxWidget::editingKeyPress(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return)
        return false;
    if (!shortcutKeyPress(event) && !movementKeyPress(event) && !deletionKeyPress(event)) {
        if (!isTypedText(event))
            return false;
        edit(m_control.selectionStart(), m_control.selectionEnd(), event->text(), EditKind::Typing);
        event->accept();
        return true;
    }
    // As a line edit, every key it acts on leaves the selection in the primary selection.
    copyToPrimarySelection();
    event->accept();
    return true;
}

bool TextBoxWidget::shortcutKeyPress(QKeyEvent* event)
{
    if (event == QKeySequence::Undo) {
        undo();
    } else if (event == QKeySequence::Redo) {
        redo();
    } else if (event == QKeySequence::SelectAll) {
        selectAll();
    } else if (event == QKeySequence::Copy) {
        copy();
    } else if (event == QKeySequence::Paste) {
        // The X11 scheme's Ctrl+Shift+Insert pastes the primary selection.
        const bool primary = event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)
            && event->key() == Qt::Key_Insert;
        pasteFrom(primary ? QClipboard::Selection : QClipboard::Clipboard);
    } else if (event == QKeySequence::Cut) {
        cut();
    } else if (event == QKeySequence::DeleteEndOfLine) {
        // Ctrl+K: the rest of the line goes onto the clipboard.
        select(m_control.cursor(), m_control.size());
        copy();
        deleteSelection();
    } else if (event == QKeySequence::DeleteCompleteLine) {
        select(0, m_control.size());
        copy();
        deleteSelection();
    } else {
        return false;
    }
    return true;
}

bool TextBoxWidget::movementKeyPress(QKeyEvent* event)
{
    // Right and Left follow the text's direction, not the box's; with a selection, the Unix and
    // Mac schemes' Right and Left go to its end and start whatever the direction.
    const auto forward = [this] { return TextBoxLayout::isTextRightToLeft(m_control) ? -1 : 1; };
    const bool collapse = m_control.hasSelection() && !isWindowsKeyboardScheme();
    if (event == QKeySequence::MoveToStartOfLine || event == QKeySequence::MoveToStartOfBlock)
        moveCursor(0, false);
    else if (event == QKeySequence::MoveToEndOfLine || event == QKeySequence::MoveToEndOfBlock)
        moveCursor(m_control.size(), false);
    else if (event == QKeySequence::SelectStartOfLine || event == QKeySequence::SelectStartOfBlock)
        moveCursor(0, true);
    else if (event == QKeySequence::SelectEndOfLine || event == QKeySequence::SelectEndOfBlock)
        moveCursor(m_control.size(), true);
    else if (event == QKeySequence::MoveToNextChar)
        moveCursor(collapse ? m_control.selectionEnd() : characterStep(forward()), false);
    else if (event == QKeySequence::SelectNextChar)
        moveCursor(characterStep(forward()), true);
    else if (event == QKeySequence::MoveToPreviousChar)
        moveCursor(collapse ? m_control.selectionStart() : characterStep(-forward()), false);
    else if (event == QKeySequence::SelectPreviousChar)
        moveCursor(characterStep(-forward()), true);
    else if (event == QKeySequence::MoveToNextWord || event == QKeySequence::SelectNextWord)
        moveCursor(wordStep(forward()), event == QKeySequence::SelectNextWord);
    else if (event == QKeySequence::MoveToPreviousWord || event == QKeySequence::SelectPreviousWord)
        moveCursor(wordStep(-forward()), event == QKeySequence::SelectPreviousWord);
    else
        return false;
    return true;
}

bool TextBoxWidget::deletionKeyPress(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (event == QKeySequence::Delete) {
        del();
    } else if (event == QKeySequence::DeleteStartOfWord) {
        // Deletes the word before the caret, or the selection, extended by that word where the
        // running Qt extends it; what is then selected may be nothing.
        if (!m_control.hasSelection() || !wordDeletesOnlySelection())
            moveCursor(wordStep(-1), true);
        deleteSelection();
    } else if (event == QKeySequence::DeleteEndOfWord && m_control.hasSelection()
        && wordDeletesOnlySelection()) {
        deleteSelection();
    } else if (event == QKeySequence::DeleteEndOfWord
        || (ctrl && event->key() == Qt::Key_Backspace)) {
        // The selection, if any, extended by a word; with nothing selected then, the character
        // after the caret goes: Ctrl+Delete, and Ctrl with other modifiers and Backspace, which
        // every Qt handles so. Except that a backward delete at the start of the text deletes
        // nothing: the line edit deletes the character after the caret there.
        const bool backward = event->key() == Qt::Key_Backspace;
        if (backward && !m_control.hasSelection() && m_control.cursor() == 0)
            return true;
        moveCursor(wordStep(backward ? -1 : 1), true);
        del();
    } else if (!ctrl && event->key() == Qt::Key_Backspace) {
        backspace();
    } else if (ctrl && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        // The line edit's completion keys: with no completer they do nothing, but count as
        // handled.
    } else {
        return false;
    }
    return true;
}

qsizetype TextBoxWidget::characterStep(int direction) const
{
    const qsizetype cursor = m_control.cursor();
    return direction > 0 ? m_control.nextCharacter(cursor) : m_control.previousCharacter(cursor);
}

qsizetype TextBoxWidget::wordStep(int direction) const
{
    const qsizetype cursor = m_control.cursor();
    return direction > 0 ? m_control.nextWordStart(cursor) : m_control.previousWordStart(cursor);
}

bool TextBoxWidget::isWindowsKeyboardScheme()
{
    // The platform's scheme shows in its bindings: only the Windows scheme undoes with
    // Alt+Backspace.
    static const bool windows = QKeySequence::keyBindings(QKeySequence::Undo)
                                    .contains(QKeySequence(Qt::AltModifier | Qt::Key_Backspace));
    return windows;
}

bool TextBoxWidget::isEditingShortcut(QKeyEvent* event) const
{
    // Keys the box takes before the window's shortcuts: those of Qt 6.4's
    // QWidgetLineControl::processShortcutOverrideEvent, and in a filtered box every Ctrl key.
    if (m_control.hasFilter() && (event->modifiers() & Qt::ControlModifier))
        return true;
    for (const auto key :
        { QKeySequence::Copy, QKeySequence::MoveToNextWord, QKeySequence::MoveToPreviousWord,
            QKeySequence::MoveToStartOfLine, QKeySequence::MoveToEndOfLine,
            QKeySequence::MoveToStartOfDocument, QKeySequence::MoveToEndOfDocument,
            QKeySequence::SelectNextWord, QKeySequence::SelectPreviousWord,
            QKeySequence::SelectStartOfLine, QKeySequence::SelectEndOfLine,
            QKeySequence::SelectStartOfBlock, QKeySequence::SelectEndOfBlock,
            QKeySequence::SelectStartOfDocument, QKeySequence::SelectAll,
            QKeySequence::SelectEndOfDocument, QKeySequence::Paste, QKeySequence::Cut,
            QKeySequence::Redo, QKeySequence::Undo, QKeySequence::DeleteCompleteLine }) {
        if (event->matches(key))
            return true;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier
        && modifiers != Qt::KeypadModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
        return true;
    default:
        return event->key() < Qt::Key_Escape;
    }
}

} // namespace tavendro
