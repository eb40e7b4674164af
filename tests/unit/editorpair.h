// SPDX-License-Identifier: MIT
#pragma once

// A stock QLineEdit and a TextBoxWidget side by side, driven by the same events: what a user does
// to one is done to the other, and after every event the two are compared.

#include <QList>
#include <QMetaType>
#include <QRandomGenerator>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace tavendro::parity {

// One thing a user or the program does. Pointer positions are x in the box, in pixels.
struct Action {
    enum Kind {
        Key, // a key with modifiers, with the text the X server gives it
        Type, // text typed, one key event a code point
        Click,
        ShiftClick,
        DoubleClick,
        TripleClick,
        Drag, // from x to x2
        DragAndDrop, // the selection pressed at x, dragged and dropped at x2, with modifiers
        MiddleClick,
        Preedit, // an input method's composition; x is its caret
        Commit, // an input method's commit replacing [caret + x, + x2)
        ImSelection, // an input method's selection from x, x2 long
        SetText, // the program's write
        SetCursor,
        SetSelection,
        Undo,
        Redo,
    } kind;
    int key = 0;
    int modifiers = 0;
    QString text = {}; // for a key, its text where it is not the one the X server gives it
    int x = 0;
    int x2 = 0;
};

Action key(int key, int modifiers = 0);
Action type(const QString& text);
Action pointer(Action::Kind kind, int x, int x2 = 0);
Action inputMethod(Action::Kind kind, const QString& text, int x = 0, int x2 = 0);
Action program(Action::Kind kind, const QString& text = {}, int x = 0, int x2 = 0);

QString describe(const Action& action);
QString describe(const QList<Action>& actions);

// Does the action to one widget, a line edit or a box.
void perform(QWidget& widget, const Action& action);

// What a user can tell of either box.
struct State {
    QString text;
    int cursor = 0;
    int selectionStart = -1;
    QString selected;
    bool undo = false;
    bool redo = false;
    QString clipboard;
    QString primary;
    int caretX = 0;
    bool shortcutTaken = false; // the last key went to the box before the window's shortcuts
};

// The fields that differ, as "field: line edit … / box …"; empty when none does.
QString differences(const State& lineEdit, const State& box);

// What a kept difference is told of an action about to run on both boxes.
struct Moment {
    const Action& action;
    const State& lineEdit; // the line edit before it; the box agreed with it so far
    bool composing; // the box shows an input method's composition
    int boxPosition; // where the action's x lands in the box's text
};

// True where a kept difference would show: the action is left out on both.
using Skip = std::function<bool(const Moment&)>;
// True for a state of the line edit that the box never takes: the sequence ends there.
using Stop = std::function<bool(const State&)>;

struct Divergence {
    int step = -1; // index of the action after which they differ; -1 before any
    QString what;
};

// Runs a sequence on a fresh pair: both start empty with the same clipboard and primary
// selection, and each action runs on the line edit, then (with the clipboards as they were) on
// the box.
std::optional<Divergence> runPair(
    const QList<Action>& actions, const Skip& skip = {}, const Stop& stop = {});

// The shortest sequence found that still diverges: chunks, then single actions, are dropped
// while a divergence remains.
QList<Action> minimise(QList<Action> actions, const Skip& skip = {}, const Stop& stop = {});

// A sequence of length actions opening with a program write, drawn from every kind above.
QList<Action> randomSequence(QRandomGenerator& random, int length);

// The width and height both boxes are given.
constexpr int kBoxWidth = 160;

} // namespace tavendro::parity

Q_DECLARE_METATYPE(tavendro::parity::Action)
