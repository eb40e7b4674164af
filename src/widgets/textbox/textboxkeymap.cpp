// SPDX-License-Identifier: MIT
#include "textboxkeymap.h"

#include "../qt/qtrules.h"

namespace tavendro {

namespace {

using Standard = QKeySequence::StandardKey;

bool binds(const KeyBindings& bindings, Standard standardKey, const QKeySequence& sequence)
{
    return bindings(standardKey).contains(sequence);
}

// The platform's scheme shows in its bindings: only the Windows scheme undoes with Alt+Backspace.
bool isWindowsScheme(const KeyBindings& bindings)
{
    return binds(bindings, QKeySequence::Undo, QKeySequence(Qt::AltModifier | Qt::Key_Backspace));
}

// The X11 scheme itself, which alone pastes the primary selection with Ctrl+Shift+Insert. The KDE
// and GNOME schemes bind that key as well (QPlatformThemePrivate::currentKeyPlatforms adds the
// X11 bindings to theirs), where the line edit pastes the clipboard; each replaces with a key
// of its own.
bool isX11Scheme(const KeyBindings& bindings)
{
    return binds(bindings, QKeySequence::Paste,
               QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Insert))
        && !binds(bindings, QKeySequence::Replace, QKeySequence(Qt::ControlModifier | Qt::Key_R))
        && !binds(bindings, QKeySequence::Replace, QKeySequence(Qt::ControlModifier | Qt::Key_H));
}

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

KeyCommand command(KeyCommand::Kind kind)
{
    KeyCommand result;
    result.kind = kind;
    return result;
}

KeyCommand move(KeyCommand::Unit unit, bool forward, bool select)
{
    KeyCommand result = command(KeyCommand::Move);
    result.unit = unit;
    result.forward = forward;
    result.select = select;
    return result;
}

KeyCommand deleteWord(bool forward, bool selectionOnly, bool orNextCharacter)
{
    KeyCommand result = command(KeyCommand::DeleteWord);
    result.unit = KeyCommand::Word;
    result.forward = forward;
    result.selectionOnly = selectionOnly;
    result.orNextCharacter = orNextCharacter;
    return result;
}

// The keys and their order are those of QWidgetLineControl::processKeyEvent, the same in Qt 6.4,
// 6.8 and 6.11 but for the word deletes over a selection.
KeyCommand editingCommand(const KeyPress& key, const KeyContext& context)
{
    if (key.key == Qt::Key_Enter || key.key == Qt::Key_Return)
        return {};
    const auto is
        = [&](Standard standardKey) { return matches(key, standardKey, context.bindings); };
    const bool selectionOnly
        = qtrules::holds(qtrules::Rule::WordDeleteOnlySelection, context.qtVersion);
    if (is(QKeySequence::Undo))
        return command(KeyCommand::Undo);
    if (is(QKeySequence::Redo))
        return command(KeyCommand::Redo);
    if (is(QKeySequence::SelectAll))
        return command(KeyCommand::SelectAll);
    if (is(QKeySequence::Copy))
        return command(KeyCommand::Copy);
    if (is(QKeySequence::Paste)) {
        KeyCommand paste = command(KeyCommand::Paste);
        paste.primary = key.key == Qt::Key_Insert
            && key.modifiers == (Qt::ControlModifier | Qt::ShiftModifier)
            && isX11Scheme(context.bindings);
        return paste;
    }
    if (is(QKeySequence::Cut))
        return command(KeyCommand::Cut);
    if (is(QKeySequence::DeleteEndOfLine))
        return command(KeyCommand::DeleteToEnd);
    if (is(QKeySequence::MoveToStartOfLine) || is(QKeySequence::MoveToStartOfBlock))
        return move(KeyCommand::LineEnd, false, false);
    if (is(QKeySequence::MoveToEndOfLine) || is(QKeySequence::MoveToEndOfBlock))
        return move(KeyCommand::LineEnd, true, false);
    if (is(QKeySequence::SelectStartOfLine) || is(QKeySequence::SelectStartOfBlock))
        return move(KeyCommand::LineEnd, false, true);
    if (is(QKeySequence::SelectEndOfLine) || is(QKeySequence::SelectEndOfBlock))
        return move(KeyCommand::LineEnd, true, true);
    const bool toEdge = !isWindowsScheme(context.bindings);
    const auto step = [toEdge](bool forward) {
        KeyCommand result = move(KeyCommand::Character, forward, false);
        result.toSelectionEdge = toEdge;
        return result;
    };
    if (is(QKeySequence::MoveToNextChar))
        return step(true);
    if (is(QKeySequence::SelectNextChar))
        return move(KeyCommand::Character, true, true);
    if (is(QKeySequence::MoveToPreviousChar))
        return step(false);
    if (is(QKeySequence::SelectPreviousChar))
        return move(KeyCommand::Character, false, true);
    if (is(QKeySequence::MoveToNextWord))
        return move(KeyCommand::Word, true, false);
    if (is(QKeySequence::MoveToPreviousWord))
        return move(KeyCommand::Word, false, false);
    if (is(QKeySequence::SelectNextWord))
        return move(KeyCommand::Word, true, true);
    if (is(QKeySequence::SelectPreviousWord))
        return move(KeyCommand::Word, false, true);
    if (is(QKeySequence::Delete))
        return command(KeyCommand::DeleteCharacter);
    if (is(QKeySequence::DeleteEndOfWord))
        return deleteWord(true, selectionOnly, !selectionOnly);
    if (is(QKeySequence::DeleteStartOfWord))
        return deleteWord(false, selectionOnly, false);
    if (is(QKeySequence::DeleteCompleteLine))
        return command(KeyCommand::DeleteLine);
    if (key.modifiers & Qt::ControlModifier) {
        // Ctrl with other modifiers and Backspace: the selection extended by a word, then del(),
        // in every Qt. Up and Down are the completer's, and there is none.
        if (key.key == Qt::Key_Backspace)
            return deleteWord(false, false, true);
        if (key.key == Qt::Key_Up || key.key == Qt::Key_Down)
            return command(KeyCommand::Nothing);
    } else if (key.key == Qt::Key_Backspace) {
        KeyCommand backspace = command(KeyCommand::DeleteCharacter);
        backspace.forward = false;
        return backspace;
    }
    return isAcceptableInput(key) ? command(KeyCommand::Type) : KeyCommand {};
}

} // namespace

bool matches(const KeyPress& key, Standard standardKey, const KeyBindings& bindings)
{
    // As QKeyEvent::matches: the keypad and group switch modifiers make no difference.
    const auto modifiers = key.modifiers & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    return binds(bindings, standardKey, QKeySequence(QKeyCombination(modifiers, Qt::Key(key.key))));
}

// QInputControl::isAcceptableInput for a line edit, the same in Qt 6.4, 6.8 and 6.11. Only Ctrl
// and Ctrl+Shift exactly are shortcuts: with the keypad modifier as well (Ctrl and a keypad digit,
// NumLock on) or with Alt (AltGr on some layouts) the key types.
bool isAcceptableInput(const KeyPress& key)
{
    if (key.text.isEmpty())
        return false;
    const QChar first = key.text.front();
    // Formatting characters (ZWNJ, ZWJ, RLM...), which some layouts type with Ctrl+Shift.
    if (first.category() == QChar::Other_Format)
        return true;
    if (key.modifiers == Qt::ControlModifier
        || key.modifiers == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    return first.isPrint() || first.category() == QChar::Other_PrivateUse
        || (first.isHighSurrogate() && key.text.size() > 1 && key.text[1].isLowSurrogate());
}

KeyCommand keyCommand(const KeyPress& key, const KeyContext& context)
{
    if (!context.filtered)
        return editingCommand(key, context);
    // A filtered box: no Ctrl shortcut acts, so none can bypass the filter; the arrows, Home and
    // End with Ctrl still move.
    const QString& text = key.text;
    if (key.modifiers & Qt::ControlModifier) {
        if (isNavigationKey(key.key)) {
            const KeyCommand navigation = editingCommand(key, context);
            return navigation.kind == KeyCommand::NotOurs ? command(KeyCommand::Refused)
                                                          : navigation;
        }
        // Ctrl+letter is its control code (1..26), whether the platform sends that code or the
        // plain letter: the filter sees it, and that is all.
        KeyCommand taken = command(KeyCommand::Refused);
        if (key.key >= Qt::Key_A && key.key <= Qt::Key_Z)
            taken.offered = QChar(static_cast<char16_t>(key.key - Qt::Key_A + 1));
        return taken;
    }
    if (!text.isEmpty() && text.front().unicode() < 0x20) {
        // A typed control character (Backspace, Enter, Escape...) is shown to the filter, and
        // then does what its key does.
        KeyCommand control = editingCommand(key, context);
        control.offered = text.front();
        return control;
    }
    if (!text.isEmpty() && text.front().category() != QChar::Other_Control)
        return command(KeyCommand::Type);
    // Keys that type nothing, Delete among them, work as usual.
    return editingCommand(key, context);
}

// QWidgetLineControl::processShortcutOverrideEvent, which QLineEdit::event calls, the same in
// Qt 6.4, 6.8 and 6.11 (QInputControl::isCommonTextEditShortcut, a longer list, is the other text
// editors'). A filtered box takes every Ctrl key, so that no window shortcut acts in it either.
bool takesBeforeShortcuts(const KeyPress& key, const KeyContext& context)
{
    if (context.filtered && (key.modifiers & Qt::ControlModifier))
        return true;
    for (const Standard standardKey :
        { QKeySequence::Copy, QKeySequence::MoveToNextWord, QKeySequence::MoveToPreviousWord,
            QKeySequence::MoveToStartOfLine, QKeySequence::MoveToEndOfLine,
            QKeySequence::MoveToStartOfDocument, QKeySequence::MoveToEndOfDocument,
            QKeySequence::SelectNextWord, QKeySequence::SelectPreviousWord,
            QKeySequence::SelectStartOfLine, QKeySequence::SelectEndOfLine,
            QKeySequence::SelectStartOfBlock, QKeySequence::SelectEndOfBlock,
            QKeySequence::SelectStartOfDocument, QKeySequence::SelectAll,
            QKeySequence::SelectEndOfDocument, QKeySequence::Paste, QKeySequence::Cut,
            QKeySequence::Redo, QKeySequence::Undo, QKeySequence::DeleteCompleteLine }) {
        if (matches(key, standardKey, context.bindings))
            return true;
    }
    if (key.modifiers != Qt::NoModifier && key.modifiers != Qt::ShiftModifier
        && key.modifiers != Qt::KeypadModifier)
        return false;
    switch (key.key) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
        return true;
    default:
        return key.key < Qt::Key_Escape;
    }
}

} // namespace tavendro
