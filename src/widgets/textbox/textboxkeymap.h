// SPDX-License-Identifier: MIT
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QVersionNumber>
#include <functional>

namespace tavendro {

// Which key makes which edit in a text box, with no widget: a key press and the platform's key
// bindings in, a command out. The rules are those of Qt's line edit (QWidgetLineControl's
// processKeyEvent and processShortcutOverrideEvent, QInputControl::isAcceptableInput), so the box
// edits as the desktop's line edits do; the widget only carries the command out.

struct KeyPress {
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

// The sequences the platform binds to each standard key: QKeySequence::keyBindings, which follows
// the platform theme's keyboard scheme; a test gives a scheme's table.
using KeyBindings = std::function<QList<QKeySequence>(QKeySequence::StandardKey)>;

struct KeyContext {
    KeyBindings bindings = QKeySequence::keyBindings;
    // The running Qt, where a rule changed between versions.
    QVersionNumber qtVersion;
    // A box with a character filter: its Ctrl shortcuts are off, and a control character typed
    // is shown to the filter first.
    bool filtered = false;
};

struct KeyCommand {
    enum Kind {
        NotOurs, // left to the parent
        Nothing, // handled as the line edit handles it, changing nothing
        Refused, // taken by a filtered box, which does nothing with it
        Move,
        SelectAll,
        DeleteCharacter,
        DeleteWord,
        DeleteToEnd, // Ctrl+K: from the caret to the end, onto the clipboard
        DeleteLine, // Ctrl+U: the whole text, onto the clipboard
        Cut,
        Copy,
        Paste,
        Undo,
        Redo,
        Type, // the key's text
    };
    enum Unit { Character, Word, LineEnd };

    Kind kind = NotOurs;
    Unit unit = Character;
    // Towards the end of the text. For a move by character or word it is the way the Right key
    // goes, which the widget turns round in right-to-left text; a word delete goes in the text.
    bool forward = true;
    // A move extends the selection.
    bool select = false;
    // A character move with a selection goes to the selection's edge instead (every scheme but
    // Windows').
    bool toSelectionEdge = false;
    // A word delete over a selection deletes the selection as it is, not extended by a word.
    bool selectionOnly = false;
    // A word delete that is left with nothing selected deletes the next character instead, as
    // the line edit's del() does.
    bool orNextCharacter = false;
    // A paste from the primary selection (the X11 scheme's Ctrl+Shift+Insert).
    bool primary = false;
    // In a filtered box, a character shown to the filter before anything else: when the filter
    // drops it, the key is taken and does nothing.
    QChar offered;

    friend bool operator==(const KeyCommand&, const KeyCommand&) = default;
};

// The key's command in a box.
KeyCommand keyCommand(const KeyPress& key, const KeyContext& context);
// Whether the box takes the key before the window's shortcuts (its ShortcutOverride).
bool takesBeforeShortcuts(const KeyPress& key, const KeyContext& context);
// Whether the key types its text.
bool isAcceptableInput(const KeyPress& key);
// QKeyEvent::matches with the given bindings.
bool matches(
    const KeyPress& key, QKeySequence::StandardKey standardKey, const KeyBindings& bindings);

} // namespace tavendro
