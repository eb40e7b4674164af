// SPDX-License-Identifier: MIT
#include "keptdifferences.h"

#include "widgets/text/graphemestops.h"

#include <QKeyEvent>
#include <QLibraryInfo>
#include <QTextLayout>

using namespace Qt::StringLiterals;

namespace tavendro::parity {

namespace {

bool isPointer(const Action& action)
{
    switch (action.kind) {
    case Action::Click:
    case Action::ShiftClick:
    case Action::DoubleClick:
    case Action::TripleClick:
    case Action::Drag:
    case Action::DragAndDrop:
    case Action::MiddleClick:
        return true;
    default:
        return false;
    }
}

// A redo, by the program or by a key, while the line edit shows a selection made backwards: as
// an undo leaves it when the step it undid began with one.
bool redoesOverBackwardSelection(const Moment& moment)
{
    const State& before = moment.lineEdit;
    if (before.selected.isEmpty() || before.cursor != before.selectionStart)
        return false;
    if (moment.action.kind == Action::Redo)
        return true;
    if (moment.action.kind != Action::Key)
        return false;
    QKeyEvent key(
        QEvent::KeyPress, moment.action.key, Qt::KeyboardModifiers(moment.action.modifiers));
    return key.matches(QKeySequence::Redo);
}

// Whether the line edit's caret stops anywhere in the text where the box's does not, or the
// other way round.
bool caretStopsDiffer(const QString& text)
{
    QTextLayout layout(text);
    const GraphemeStops box(text);
    for (qsizetype at = 1; at < text.size(); ++at) {
        if (layout.isValidCursorPosition(int(at)) != box.isStop(at))
            return true;
    }
    return false;
}

bool keyWhereCaretStopsDiffer(const Moment& moment)
{
    return moment.action.kind == Action::Key && caretStopsDiffer(moment.lineEdit.text);
}

} // namespace

const QList<KeptDifference>& keptDifferences()
{
    const auto never = [](const Moment&) { return false; };
    static const QList<KeptDifference> list = {
        { "direction from the first 4,096 characters",
            "the line edit reads the whole text for its direction at every key; the box reads "
            "its start, so a text whose first strong character comes later is left to right",
            never,
            { program(Action::SetText, QString(5000, u' ') + u"שלום"_s), key(Qt::Key_Right) } },
        { "another program's paste or drop read in the event loop",
            "the line edit takes another program's text inside the toolkit, which waits for it "
            "with the window stopped and holds all of it however large; the box reads it in the "
            "event loop where the display server lets it (X11; Wayland with data control) and "
            "takes it in once complete: keys typed meanwhile follow it, and a text past 1 GiB "
            "or the memory left, or whose program stops sending for 5 s, is not taken, with a "
            "message",
            never, {} },
        { "surrounding text given to input methods",
            "the box gives an input method 1,024 characters on each side of the caret, not the "
            "whole text",
            never, {} },
        // QLineEdit enables Paste when QClipboard::text() is not empty, in Qt 6.4, 6.8 and 6.11
        // alike; on X11 that asks the program holding the clipboard and waits up to 5 s for it.
        { "Paste in the context menu",
            "the line edit reads the clipboard's whole text to enable it, on X11 waiting for the "
            "program that holds it; the box decides at once, without reading a text that may be "
            "huge: by the formats of its own text, off X11 by the toolkit's formats, and on X11 "
            "by whether another program holds the clipboard at all, so Paste there may be "
            "enabled over something that is not text, and then pastes nothing",
            never, {} },
        { "an input method's replacement outside the text",
            "the line edit pads the text with spaces or leaves a selection over the commit; the "
            "box replaces nothing beyond the text",
            [](const Moment& moment) {
                const State& before = moment.lineEdit;
                const int selected = int(before.selected.size());
                const int caret = selected > 0 ? before.selectionStart : before.cursor;
                const int from = caret + moment.action.x;
                return moment.action.kind == Action::Commit
                    && (from < 0 || from + moment.action.x2 > before.text.size() - selected);
            },
            { program(Action::SetText, u"ab"_s), inputMethod(Action::Commit, u"x"_s, 1, 3) } },
        { "a click after a composition",
            "the line edit counts the preedit's characters as text, so the caret lands that "
            "many characters further on, even beyond the end",
            [](const Moment& moment) {
                return moment.composing && isPointer(moment.action)
                    && moment.boxPosition >= moment.lineEdit.cursor;
            },
            { program(Action::SetText, u"hello world"_s), key(Qt::Key_Home),
                inputMethod(Action::Preedit, u"abc"_s, 3), pointer(Action::Click, 60) } },
        { "keys and program edits during a composition",
            "an input method takes the keys while it composes; the line edit's handling of "
            "edits that reach it anyway leaves the preedit where the caret was",
            [](const Moment& moment) {
                const Action::Kind kind = moment.action.kind;
                return moment.composing
                    && (kind == Action::Key || kind == Action::Type || kind == Action::SetText
                        || kind == Action::Undo || kind == Action::Redo);
            },
            { type(u"F"_s), inputMethod(Action::Preedit, u"中Z"_s, 1), program(Action::Undo) } },
        { "the view of a text longer than its window",
            "beyond a few hundred characters the box shapes only a window of the text around the "
            "caret: where the window starts within a pixel, and glyphs outside it taller than "
            "the font, can move the view by a pixel from where the line edit, which measures "
            "the whole text at every paint, shows it",
            never, {} },
        { "the glyphs of a preedit longer than its window",
            "beyond a few hundred characters the box lays out only a window of an input method's "
            "preedit around its cursor, as of the text: the caret, the scroll and the characters "
            "shown are the line edit's, but once the window leaves out the preedit's start its "
            "glyphs sit a fraction of a pixel from where the line edit, which lays out the whole "
            "preedit, draws them, and may look a shade different",
            never, {} },
        { "a backward word delete at the start of the text",
            "with Shift or Alt besides Ctrl, the line edit's Backspace deletes the character "
            "after the caret when there is no word before it to delete",
            [](const Moment& moment) {
                return moment.action.kind == Action::Key && moment.action.key == Qt::Key_Backspace
                    && (moment.action.modifiers & Qt::ControlModifier)
                    && moment.lineEdit.cursor == 0 && moment.lineEdit.selected.isEmpty();
            },
            { program(Action::SetText, u"abc"_s), key(Qt::Key_Home),
                key(Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier) } },
        // QWidgetLineControl::internalRedo gives the line edit back the bounds of the selection
        // the step began with, in Qt 6.4, 6.8 and 6.11 alike.
        { "a redo that leaves a broken selection",
            "redoing the replacement of a selection made backwards leaves the line edit with a "
            "selection starting before the text, whose first character shows selected and goes "
            "with the next key",
            redoesOverBackwardSelection,
            { key(Qt::Key_W), key(Qt::Key_Left, Qt::ShiftModifier), type(u"a"_s),
                program(Action::Undo), program(Action::Redo) },
            [](const State& lineEdit) {
                return lineEdit.selectionStart < 0 && !lineEdit.selected.isEmpty();
            } },
        // QWidgetLineControl::addCommand marks a separation with the caret after the first
        // character of the insertion that follows it, in Qt 6.4, 6.8 and 6.11 alike.
        { "a redo that leaves the caret beyond the end",
            "redoing up to the separation before text typed at the end leaves the line edit's "
            "caret one past the end of the text; the box's stays at the end",
            never,
            { type(u"d"_s), key(Qt::Key_Home), key(Qt::Key_End), type(u"e"_s),
                program(Action::Undo), program(Action::Undo), program(Action::Redo) },
            [](const State& lineEdit) { return lineEdit.cursor > lineEdit.text.size(); } },
        { "a redo that leaves a hidden selection",
            "redoing the removal of a selection made backwards leaves its bounds as the line "
            "edit's selection, unseen while the text is shorter; once typing fills them, the "
            "next key replaces what they cover",
            redoesOverBackwardSelection,
            { type(u"a"_s), key(Qt::Key_Left, Qt::ShiftModifier), key(Qt::Key_Delete),
                program(Action::Undo), program(Action::Redo), type(u"xy"_s) } },
        // Qt's syllable rules for Thai and Indic text (QUnicodeTools' tailored attributes) take
        // in the neutral characters after it, up to the next letter of another script, and mark
        // each of their code units as a grapheme boundary; the line edit of Qt 6.11 steps over
        // an emoji there whole, as the box does on every version.
        { "a caret inside a character after Thai or Indic text",
            "the line edit of Qt 6.4 and 6.8 stops the caret between the halves of an emoji's "
            "surrogate pair, or inside an emoji sequence, that follows Thai or Indic text, so "
            "that Delete, or typing there, leaves broken text; the box steps over the emoji "
            "whole",
            keyWhereCaretStopsDiffer,
            { program(Action::SetText, u"😀ก@😀"_s), key(Qt::Key_End), key(Qt::Key_Left),
                type(u"Z"_s), key(Qt::Key_Home), key(Qt::Key_Delete),
                program(Action::SetText, u"क 👍🏽"_s), key(Qt::Key_End),
                key(Qt::Key_Left, Qt::ShiftModifier) },
            {}, QVersionNumber(6, 11) },
        // The same rules, on every version, for the marks and joiners in such a run that do not
        // follow one of its letters.
        { "a mark or joiner parted from an emoji or a neutral character in Thai or Indic text",
            "the line edit stops the caret between an emoji, a space or other neutral character "
            "after Thai or Indic text and a combining mark or a joiner after it; the box keeps "
            "them one character, as the default rules of the text's characters have it",
            keyWhereCaretStopsDiffer,
            { program(Action::SetText, u"ก😀\u0301"_s), key(Qt::Key_End), key(Qt::Key_Left) } },
    };
    return list;
}

bool isCurrent(const KeptDifference& kept)
{
    return kept.goneIn.isNull() || QLibraryInfo::version() < kept.goneIn;
}

bool keptDifferenceApplies(const Moment& moment)
{
    for (const KeptDifference& kept : keptDifferences()) {
        if (isCurrent(kept) && kept.applies(moment))
            return true;
    }
    return false;
}

bool keptDifferenceStops(const State& lineEdit)
{
    for (const KeptDifference& kept : keptDifferences()) {
        if (isCurrent(kept) && kept.stops && kept.stops(lineEdit))
            return true;
    }
    return false;
}

} // namespace tavendro::parity
