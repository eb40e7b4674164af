// SPDX-License-Identifier: MIT
#include "editorpair.h"

#include <QKeySequence>
#include <QStringList>
#include <QVariant>
#include <array>

using namespace Qt::StringLiterals;

namespace tavendro::parity {

namespace {

// Pieces of text in several scripts: Latin with and without combining marks, Hebrew, Arabic,
// CJK, Thai, emoji as surrogate pairs and ZWJ sequences, and punctuation around words.
const QStringList& pieces()
{
    static const QStringList list = { u"a"_s, u"Z"_s, u"w"_s, u" "_s, u"  "_s, u"-"_s, u"."_s,
        u"_"_s, u"@"_s, u"é"_s, u"e\u0301"_s, u"ש"_s, u"ל"_s, u"ם"_s, u"ع"_s, u"ر"_s, u"ب"_s,
        u"中"_s, u"文"_s, u"😀"_s, u"👩\u200d💻"_s, u"🇫🇷"_s, u"—"_s, u"«"_s, u"»"_s, u"…"_s,
        u"。"_s, u"、"_s, u"ก"_s, u"7"_s, u"\u00a0"_s };
    return list;
}

const QStringList& texts()
{
    static const QStringList list = { u"hello world, again"_s, u"foo_bar e-mail@host.org"_s,
        u"שלום עולם"_s, u"مرحبا بالعالم"_s, u"mixed עברית and English"_s, u"English then العربية"_s,
        u"中文文本，测试。再见"_s, u"emoji 👩\u200d💻 and 🇫🇷 flags"_s, u"cafe\u0301 au lait"_s,
        u"The quick brown fox jumps over the lazy dog and again"_s, u"«quoted» — dash… end"_s,
        u""_s, u"x"_s };
    return list;
}

// Every editing key of the desktop's schemes, and a few that edit nothing.
constexpr std::array kKeys = { Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home,
    Qt::Key_End, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Insert, Qt::Key_Return, Qt::Key_Escape,
    Qt::Key_Tab, Qt::Key_Space, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_A, Qt::Key_B, Qt::Key_C,
    Qt::Key_D, Qt::Key_E, Qt::Key_F, Qt::Key_H, Qt::Key_K, Qt::Key_U, Qt::Key_V, Qt::Key_W,
    Qt::Key_X, Qt::Key_Y, Qt::Key_Z, Qt::Key_Copy, Qt::Key_Cut, Qt::Key_Paste, Qt::Key_Undo,
    Qt::Key_Redo };

QString quoted(const QString& text)
{
    QString out = u"\""_s;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            out += u"\\x"_s + QString::number(c.unicode(), 16);
        else
            out += c;
    }
    return out + u'"';
}

QString pick(QRandomGenerator& random, const QStringList& list)
{
    return list[random.bounded(int(list.size()))];
}

QString randomText(QRandomGenerator& random, int pieceCount)
{
    QString text;
    for (int i = 0; i < pieceCount; ++i)
        text += pick(random, pieces());
    return text;
}

int randomModifiers(QRandomGenerator& random)
{
    // Mostly none or one; every combination now and then.
    static constexpr std::array kChoices
        = { 0, 0, 0, int(Qt::ShiftModifier), int(Qt::ControlModifier), int(Qt::ControlModifier),
              int(Qt::AltModifier), int(Qt::ShiftModifier | Qt::ControlModifier),
              int(Qt::ShiftModifier | Qt::AltModifier), int(Qt::ControlModifier | Qt::AltModifier),
              int(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier) };
    return kChoices[random.bounded(int(kChoices.size()))];
}

Action randomPointer(QRandomGenerator& random)
{
    static constexpr std::array kKinds = { Action::Click, Action::Click, Action::ShiftClick,
        Action::DoubleClick, Action::TripleClick, Action::Drag, Action::MiddleClick };
    const int x = random.bounded(-4, kBoxWidth + 4);
    return pointer(kKinds[random.bounded(int(kKinds.size()))], x, random.bounded(kBoxWidth));
}

Action randomInputMethod(QRandomGenerator& random)
{
    switch (random.bounded(4)) {
    case 0:
    case 1: {
        const QString text = randomText(random, random.bounded(1, 3));
        return inputMethod(Action::Preedit, text, random.bounded(int(text.size()) + 1));
    }
    case 2:
        return inputMethod(Action::Commit, randomText(random, random.bounded(3)),
            random.bounded(-4, 3), random.bounded(4));
    default:
        return inputMethod(Action::ImSelection, {}, random.bounded(12), random.bounded(-3, 4));
    }
}

Action randomProgram(QRandomGenerator& random)
{
    switch (random.bounded(7)) {
    case 0:
        return program(Action::SetText, pick(random, texts()));
    case 1:
        return program(Action::SetCursor, {}, random.bounded(20));
    case 2:
        return program(Action::SetSelection, {}, random.bounded(15), random.bounded(-6, 7));
    case 3:
        return program(Action::SetText, QString());
    case 4:
        return program(Action::Undo);
    case 5:
        return program(Action::Redo);
    default:
        return program(Action::SetText, randomText(random, random.bounded(1, 12)));
    }
}

} // namespace

Action key(int key, int modifiers)
{
    return { Action::Key, key, modifiers };
}

Action type(const QString& text)
{
    return { .kind = Action::Type, .text = text };
}

Action pointer(Action::Kind kind, int x, int x2)
{
    return { .kind = kind, .x = x, .x2 = x2 };
}

Action inputMethod(Action::Kind kind, const QString& text, int x, int x2)
{
    return { .kind = kind, .text = text, .x = x, .x2 = x2 };
}

Action program(Action::Kind kind, const QString& text, int x, int x2)
{
    return { .kind = kind, .text = text, .x = x, .x2 = x2 };
}

QString describe(const Action& action)
{
    const QString args
        = u"("_s + QString::number(action.x) + u", "_s + QString::number(action.x2) + u')';
    switch (action.kind) {
    case Action::Key:
        return u"key "_s
            + QKeySequence(
                QKeyCombination(Qt::KeyboardModifiers(action.modifiers), Qt::Key(action.key)))
                  .toString();
    case Action::Type:
        return u"type "_s + quoted(action.text);
    case Action::Click:
        return u"click "_s + QString::number(action.x);
    case Action::ShiftClick:
        return u"shift+click "_s + QString::number(action.x);
    case Action::DoubleClick:
        return u"double-click "_s + QString::number(action.x);
    case Action::TripleClick:
        return u"triple-click "_s + QString::number(action.x);
    case Action::Drag:
        return u"drag "_s + args;
    case Action::DragAndDrop:
        return ((action.modifiers & Qt::ControlModifier) ? u"Ctrl+drag and drop "_s
                                                         : u"drag and drop "_s)
            + args;
    case Action::MiddleClick:
        return u"middle-click "_s + QString::number(action.x);
    case Action::Preedit:
        return u"preedit "_s + quoted(action.text) + u" caret "_s + QString::number(action.x);
    case Action::Commit:
        return u"commit "_s + quoted(action.text) + u" replacing "_s + args;
    case Action::ImSelection:
        return u"input method selects "_s + args;
    case Action::SetText:
        return u"setText "_s + quoted(action.text);
    case Action::SetCursor:
        return u"setCursorPosition "_s + QString::number(action.x);
    case Action::SetSelection:
        return u"setSelection "_s + args;
    case Action::Undo:
        return u"undo()"_s;
    case Action::Redo:
        return u"redo()"_s;
    }
    return {};
}

QString describe(const QList<Action>& actions)
{
    QStringList lines;
    for (const Action& action : actions)
        lines += describe(action);
    return lines.join(u"; "_s);
}

QString differences(const State& lineEdit, const State& box)
{
    QStringList found;
    const auto compare = [&](const char* field, const auto& a, const auto& b) {
        if (a != b) {
            found += QString::fromLatin1(field) + u": line edit "_s + QVariant(a).toString()
                + u", box "_s + QVariant(b).toString();
        }
    };
    compare("text", quoted(lineEdit.text), quoted(box.text));
    compare("caret", lineEdit.cursor, box.cursor);
    compare("selection start", lineEdit.selectionStart, box.selectionStart);
    compare("selected", quoted(lineEdit.selected), quoted(box.selected));
    compare("undo", lineEdit.undo, box.undo);
    compare("redo", lineEdit.redo, box.redo);
    compare("clipboard", quoted(lineEdit.clipboard), quoted(box.clipboard));
    compare("primary selection", quoted(lineEdit.primary), quoted(box.primary));
    compare("caret x", lineEdit.caretX, box.caretX);
    compare("taken before shortcuts", lineEdit.shortcutTaken, box.shortcutTaken);
    return found.join(u"; "_s);
}

QList<Action> minimise(QList<Action> actions, const Skip& skip, const Stop& stop)
{
    // Delta minimisation: drop chunks of halving size, then single actions, while it diverges.
    for (qsizetype chunk = actions.size() / 2; chunk >= 1; chunk /= 2) {
        for (qsizetype from = 0; from + chunk <= actions.size();) {
            QList<Action> shorter = actions;
            shorter.remove(from, chunk);
            if (runPair(shorter, skip, stop))
                actions = std::move(shorter);
            else
                from += chunk;
        }
    }
    return actions;
}

QList<Action> randomSequence(QRandomGenerator& random, int length)
{
    QList<Action> actions { program(Action::SetText, pick(random, texts())) };
    while (actions.size() < length) {
        const int roll = random.bounded(100);
        if (roll < 40)
            actions += key(kKeys[random.bounded(int(kKeys.size()))], randomModifiers(random));
        else if (roll < 58)
            actions += type(randomText(random, random.bounded(1, 4)));
        else if (roll < 80)
            actions += randomPointer(random);
        else if (roll < 90)
            actions += randomInputMethod(random);
        else
            actions += randomProgram(random);
    }
    return actions;
}

} // namespace tavendro::parity
