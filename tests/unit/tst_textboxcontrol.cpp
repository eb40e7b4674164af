// SPDX-License-Identifier: MIT
#include "widgets/textbox/textboxcontrol.h"
#include "widgets/textbox/textboxkeymap.h"

#include <QTest>

using namespace tavendro;
using Kind = TextBoxControl::EditKind;
using namespace Qt::StringLiterals;

namespace {

// Plays a script of edits, one per line: "set TEXT" (the program's write), "type TEXT", "bs",
// "del", "move N", "select A C", "paste TEXT", "a11y FROM TO TEXT", "user TEXT" (a whole
// replacement by a user), "im FROM TO TEXT" (an input-method commit over the selection, the
// replacement counted from its start), "undo", "redo".
void play(TextBoxControl& control, const QString& script)
{
    // Empty lines are skipped, so a step's text cannot contain a line break. An operation that is
    // not listed stops the program through qFatal(), so a typing mistake in a script cannot pass
    // as a step that did nothing.
    for (const QString& line : script.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList words = line.split(u' ');
        const QString& op = words[0];
        // Reads a decimal position with an optional minus sign, as "im -5 5 HELLO" needs.
        const auto number = [&](int i) { return words[i].toLongLong(); };
        // Joins the remaining words with the spaces they were split at, so "set hello world" sets
        // "hello world". With nothing left it gives an empty text, which turns an a11y step into a
        // deletion.
        const auto rest = [&](int from) { return words.mid(from).join(u' '); };
        // Two pairs differ on purpose in what they call. "bs" goes back by one code point but
        // "del" forward by a whole character, and "set" goes through setText() while "user" goes
        // through setTextFromUser(), which keeps the history and applies the filter.
        if (op == u"set")
            control.setText(rest(1));
        else if (op == u"type")
            control.replaceSelection(rest(1), Kind::Typing);
        else if (op == u"bs")
            control.edit(
                control.previousCodePoint(control.cursor()), control.cursor(), {}, Kind::Backspace);
        else if (op == u"del")
            control.edit(
                control.cursor(), control.nextCharacter(control.cursor()), {}, Kind::Delete);
        else if (op == u"move")
            control.moveCursor(number(1), false);
        else if (op == u"select")
            control.select(number(1), number(2));
        else if (op == u"paste")
            control.replaceSelection(rest(1), Kind::Paste);
        else if (op == u"a11y")
            control.edit(number(1), number(2), rest(3), Kind::Accessibility);
        else if (op == u"user")
            control.setTextFromUser(rest(1));
        else if (op == u"im")
            control.removeAndReplace(control.selectionStart(), control.selectionEnd(),
                control.selectionStart() + number(1),
                control.selectionStart() + number(1) + number(2), rest(3), Kind::InputMethod);
        else if (op == u"undo")
            control.undo();
        else if (op == u"redo")
            control.redo();
        else
            qFatal("unknown step %s", qPrintable(line));
    }
}

// A null QChar tells the control to drop the character, and any other result is what goes in.
// isDigit() accepts the decimal digits of other scripts too, not just 0 to 9.
QChar digitsOnly(QChar c)
{
    return c.isDigit() ? c : QChar();
}

// The bindings of a keyboard scheme: the entries of Qt's table (QPlatformThemePrivate::keyBindings)
// for the standard keys a line edit reads. "x11", "kde", "gnome" or "windows"; "+keys" adds the
// dedicated Copy, Cut, Paste, Undo and Redo keys that Qt 6.11 binds on every scheme.
KeyBindings schemeBindings(const QString& scheme)
{
    using K = QKeySequence;
    // The name is tested by its beginning and "+keys" by its end, so the suffix can be joined to
    // each scheme, as in "x11+keys".
    const bool windows = scheme.startsWith(u"windows");
    const bool x11 = !windows; // the KDE and GNOME schemes take in the X11 bindings
    const bool keys = scheme.endsWith(u"+keys");
    QHash<int, QList<QKeySequence>> table;
    // Appends the binding only where on is true, which lets the list below read as one table with
    // conditions. A standard key may get several combinations, and they keep the order in which
    // they are added.
    const auto add = [&](K::StandardKey key, QKeyCombination combination, bool on = true) {
        if (on)
            table[key].append(QKeySequence(combination));
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    add(K::Undo, ctrl | Qt::Key_Z);
    // X11 has no binding for this, so there the same press falls through to the plain Backspace
    // rule. The rows of keyCommands_data() check both outcomes.
    add(K::Undo, alt | Qt::Key_Backspace, windows);
    add(K::Undo, QKeyCombination(Qt::Key_F14), x11);
    add(K::Undo, QKeyCombination(Qt::Key_Undo), keys);
    add(K::Redo, ctrl | shift | Qt::Key_Z);
    add(K::Redo, ctrl | Qt::Key_Y, windows);
    add(K::Redo, alt | shift | Qt::Key_Backspace, windows);
    add(K::Redo, QKeyCombination(Qt::Key_Redo), keys);
    add(K::SelectAll, ctrl | Qt::Key_A);
    add(K::Copy, ctrl | Qt::Key_C);
    add(K::Copy, ctrl | Qt::Key_Insert);
    add(K::Copy, QKeyCombination(Qt::Key_F16), x11);
    add(K::Copy, QKeyCombination(Qt::Key_Copy), keys);
    add(K::Paste, ctrl | Qt::Key_V);
    add(K::Paste, shift | Qt::Key_Insert);
    // The same combination exists for the three schemes other than Windows, yet it means the
    // primary selection on plain X11 and the clipboard on KDE and GNOME. The binding alone cannot
    // settle that.
    add(K::Paste, ctrl | shift | Qt::Key_Insert, x11);
    add(K::Paste, QKeyCombination(Qt::Key_Paste), keys);
    add(K::Cut, ctrl | Qt::Key_X);
    add(K::Cut, shift | Qt::Key_Delete);
    add(K::Cut, QKeyCombination(Qt::Key_Cut), keys);
    add(K::Delete, QKeyCombination(Qt::Key_Delete));
    add(K::Delete, ctrl | Qt::Key_D, x11);
    add(K::DeleteEndOfLine, ctrl | Qt::Key_K, x11);
    add(K::DeleteCompleteLine, ctrl | Qt::Key_U, x11);
    add(K::DeleteStartOfWord, ctrl | Qt::Key_Backspace);
    add(K::DeleteEndOfWord, ctrl | Qt::Key_Delete);
    add(K::MoveToStartOfLine, QKeyCombination(Qt::Key_Home));
    add(K::MoveToEndOfLine, QKeyCombination(Qt::Key_End));
    add(K::MoveToEndOfLine, ctrl | Qt::Key_E, x11);
    add(K::SelectStartOfLine, shift | Qt::Key_Home);
    add(K::SelectEndOfLine, shift | Qt::Key_End);
    add(K::MoveToNextChar, QKeyCombination(Qt::Key_Right));
    add(K::MoveToPreviousChar, QKeyCombination(Qt::Key_Left));
    add(K::SelectNextChar, shift | Qt::Key_Right);
    add(K::SelectPreviousChar, shift | Qt::Key_Left);
    add(K::MoveToNextWord, ctrl | Qt::Key_Right);
    add(K::MoveToPreviousWord, ctrl | Qt::Key_Left);
    add(K::SelectNextWord, ctrl | shift | Qt::Key_Right);
    add(K::SelectPreviousWord, ctrl | shift | Qt::Key_Left);
    add(K::MoveToStartOfDocument, ctrl | Qt::Key_Home);
    add(K::MoveToEndOfDocument, ctrl | Qt::Key_End);
    add(K::SelectStartOfDocument, ctrl | shift | Qt::Key_Home);
    add(K::SelectEndOfDocument, ctrl | shift | Qt::Key_End);
    // This entry, or the one after it for GNOME, is all that sets those tables apart from the
    // plain X11 one. It is therefore what keyCommand() has to go by when it chooses between the
    // clipboard and the primary selection for Ctrl+Shift+Insert.
    add(K::Replace, ctrl | Qt::Key_R, scheme.startsWith(u"kde"));
    add(K::Replace, ctrl | Qt::Key_H, scheme.startsWith(u"gnome"));
    // The table is captured by value because it is a local and the returned function outlives this
    // call. A standard key with no binding gives an empty list.
    return [table](K::StandardKey key) { return table.value(key); };
}

// A command in a few words, so that a row says what it expects.
QString describe(const KeyCommand& command)
{
    // Indexed by the value of command.kind, so the words have to stand in the order of that enum.
    // A kind added in the middle needs its word at the same place, or the ones after it are
    // misnamed.
    static const char* const kinds[] = { "not ours", "nothing", "refused", "move", "select all",
        "delete character", "delete word", "delete to end", "delete line", "cut", "copy", "paste",
        "undo", "redo", "type" };
    // Indexed by command.unit in the same way, and read for moves alone.
    static const char* const units[] = { "character", "word", "line end" };
    QString out = QString::fromLatin1(kinds[command.kind]);
    // A word delete has a direction but needs no unit, as its name already says it, while a move
    // needs both: "move word back" against "delete word back".
    if (command.kind == KeyCommand::Move || command.kind == KeyCommand::DeleteWord) {
        if (command.kind == KeyCommand::Move)
            out += u' ' + QString::fromLatin1(units[command.unit]);
        out += command.forward ? u" forward"_s : u" back"_s;
    } else if (command.kind == KeyCommand::DeleteCharacter) {
        out += command.forward ? u" forward"_s : u" back"_s;
    }
    // The flags are added in a fixed order after the direction. An expected text has to name them
    // in this order, as in "delete character back offering 8".
    if (command.select)
        out += u" selecting"_s;
    if (command.toSelectionEdge)
        out += u" to the selection's edge"_s;
    if (command.selectionOnly)
        out += u" selection only"_s;
    if (command.orNextCharacter)
        out += u" or the next character"_s;
    if (command.primary)
        out += u" primary"_s;
    // A null character means that nothing is offered to the filter. Otherwise its code is written
    // in hexadecimal: Return's "\r" gives "offering d" and Ctrl+V's control code gives "offering
    // 16".
    if (!command.offered.isNull())
        out += u" offering "_s + QString::number(command.offered.unicode(), 16);
    return out;
}

} // namespace

// Tests the text, caret and history of TextBoxControl and the mapping of key presses to commands,
// with no widget involved. Nearly all tests are tables: a row holds a script or a key press and
// its expected result, and the test under it plays the row on a fresh control.
class TextBoxControlTest : public QObject {
    Q_OBJECT

private slots:
    void undoGrouping_data();
    void undoGrouping();
    void filteredEdits_data();
    void filteredEdits();
    void undoRestoresCaretAndSelection();
    void graphemeSteps_data();
    void graphemeSteps();
    void characterStops_data();
    void characterStops();
    void wordSteps_data();
    void wordSteps();
    void redoStopsWithTheCaret_data();
    void redoStopsWithTheCaret();
    void keyCommands_data();
    void keyCommands();
    void keysTakenBeforeShortcuts_data();
    void keysTakenBeforeShortcuts();
};

// In each row, edited is the text after the script, afterUndo the text after one more undo, and
// moreToUndo says whether a step is left after that. Together they show where one step ends and
// the next begins.
void TextBoxControlTest::undoGrouping_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("afterUndo");
    QTest::addColumn<bool>("moreToUndo");

    // Three separate insertions, one undo: typing that continues at the caret joins the step
    // before it.
    QTest::newRow("keys typed in a row are one step") << "type a\ntype b\ntype c"
                                                      << "abc"
                                                      << "" << false;
    // Typing "x" at 1 gives "axb". The caret move closes the first step, so undo removes just the
    // "x" and "ab" can still be undone.
    QTest::newRow("a caret move ends the typing step") << "type a\ntype b\nmove 1\ntype x"
                                                       << "axb"
                                                       << "ab" << true;
    // "set" leaves no step behind, so once the three Backspaces are undone together the history is
    // empty.
    QTest::newRow("Backspaces in a row are one step") << "set hello\nbs\nbs\nbs"
                                                      << "he"
                                                      << "hello" << false;
    // A change from typing to deleting starts a new step even though the caret did not move in
    // between.
    QTest::newRow("Backspace after typing is a step of its own") << "type ab\nbs"
                                                                 << "a"
                                                                 << "ab" << true;
    QTest::newRow("Deletes in a row are one step") << "set hello\nmove 0\ndel\ndel"
                                                   << "llo"
                                                   << "hello" << false;
    // Pastes do not join, not even when the second goes in right where the first ended.
    QTest::newRow("each paste is a step") << "paste ab\npaste cd"
                                          << "abcd"
                                          << "ab" << true;
    QTest::newRow("typing after a paste starts a step") << "paste ab\ntype c"
                                                        << "abc"
                                                        << "ab" << true;
    // The inserted "X" is undone by itself and the typing before it can still be undone. An edit
    // from outside the keyboard must not clear the history as "set" does.
    QTest::newRow("an accessibility edit keeps the history before it") << "type ab\na11y 0 0 X"
                                                                       << "Xab"
                                                                       << "ab" << true;
    // The user replaces "abc" as a whole. Undo brings it back in one go, with the typed step still
    // below it.
    QTest::newRow("a user's whole replacement is one step and keeps the history")
        << "type abc\nuser aXYc"
        << "aXYc"
        << "abc" << true;
    // With the caret at 5 and nothing selected, -5 and 5 mean the range 0 to 5, so "hello" is
    // replaced by the commit.
    QTest::newRow("an input-method commit over its own replacement is one step")
        << "set hello world\nmove 5\nim -5 5 HELLO"
        << "HELLO world"
        << "hello world" << false;
    // Two places change: the selected "world" goes, and "hello", 6 before the selection's start,
    // becomes "HELLO". A single undo has to restore both.
    QTest::newRow("a commit that replaces text apart from the selection is one step")
        << "set hello world\nselect 6 11\nim -6 5 HELLO"
        << "HELLO "
        << "hello world" << false;
    // The range is counted in the text as it is once the selection is gone. Removing "abc " leaves
    // "def ghi", where 4 to 7 is "ghi". In the text before the removal the same numbers would mean
    // "def".
    QTest::newRow("a commit replacing text after the selection is one step")
        << "set abc def ghi\nselect 0 4\nim 4 3 XYZ"
        << "def XYZ"
        << "abc def ghi" << false;
    // There is nothing left to undo, so the undo in the test has to leave "xyz" alone.
    QTest::newRow("the program's write forgets the history") << "type ab\nset xyz"
                                                             << "xyz"
                                                             << "xyz" << false;
    // The script ends with the typing back in place. The test's own undo then removes it again,
    // and no other step is left.
    QTest::newRow("redo brings the step back") << "type ab\nundo\nredo"
                                               << "ab"
                                               << "" << false;
}

void TextBoxControlTest::undoGrouping()
{
    QFETCH(QString, script);
    QFETCH(QString, edited);
    QFETCH(QString, afterUndo);
    QFETCH(bool, moreToUndo);

    TextBoxControl control;
    // The control starts empty, so a script without "set" builds its text from nothing.
    play(control, script);
    QCOMPARE(control.text(), edited);
    control.undo();
    QCOMPARE(control.text(), afterUndo);
    // Read after the undo, so it tells whether there was more than one step, not whether there was
    // any.
    QCOMPARE(control.canUndo(), moreToUndo);
}

// The rows run with the digitsOnly filter. Equal selection bounds stand for a caret with nothing
// selected.
void TextBoxControlTest::filteredEdits_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("text");
    // QTest checks the type of each value against its column and does not convert, so the rows
    // have to write qsizetype(4) where a plain 4 would be an int.
    QTest::addColumn<qsizetype>("selectionStart");
    QTest::addColumn<qsizetype>("selectionEnd");

    // Of "3a4" the two digits remain. The caret goes past what was really inserted, from 2 to 4
    // and not to 5.
    QTest::newRow("typing keeps the characters the filter keeps")
        << "set 12\ntype 3a4"
        << "1234" << qsizetype(4) << qsizetype(4);
    // The filter has to run before the selection is removed. Otherwise a refused key would still
    // delete "23".
    QTest::newRow("a key whose every character is dropped leaves the selection")
        << "set 1234\nselect 1 3\ntype x"
        << "1234" << qsizetype(1) << qsizetype(3);
    QTest::newRow("a paste of nothing the filter keeps changes nothing")
        << "set 1234\nselect 0 4\npaste abc"
        << "1234" << qsizetype(0) << qsizetype(4);
    // "2x" becomes "2" and takes the place of "23", which gives "012" with the caret at 3.
    QTest::newRow("a paste over a selection is filtered where it goes")
        << "set 0123\nselect 2 4\npaste 2x"
        << "012" << qsizetype(3) << qsizetype(3);
    // The letters stay, so setText() can hold what typing could not enter. The row also shows that
    // it leaves the caret at the end.
    QTest::newRow("the program's write is not filtered") << "set abc"
                                                         << "abc" << qsizetype(3) << qsizetype(3);
    // "01" in front and "23" behind are common to both texts, so just "x9y" counts as inserted and
    // is cut down to "9". The caret ends up behind the whole text, at 5.
    QTest::newRow("a user's replacement filters only what it inserts")
        << "set 0123\nuser 01x9y23"
        << "01923" << qsizetype(5) << qsizetype(5);
    // With "xy" dropped nothing is left to insert, and the caret stays at 1 rather than going to
    // the end as in the row before.
    QTest::newRow("a user's replacement that inserts only dropped characters changes nothing")
        << "set 0123\nmove 1\nuser 01xy23"
        << "0123" << qsizetype(1) << qsizetype(1);
    // Removes "12". The caret was at 4, behind the removed range, and moves back by its length to
    // 2.
    QTest::newRow("an accessibility deletion needs no filter")
        << "set 0123\na11y 1 3 "
        << "03" << qsizetype(2) << qsizetype(2);
    // The selected "34" is removed and "12" replaced by the filtered "9". The space between them
    // would not pass the filter, but it was there before and stays. The caret goes behind the
    // commit, to 1.
    QTest::newRow("an input method's commit apart from the selection filters only the commit")
        << "set 12 34\nselect 3 5\nim -3 2 9z"
        << "9 " << qsizetype(1) << qsizetype(1);
}

void TextBoxControlTest::filteredEdits()
{
    QFETCH(QString, script);
    QFETCH(QString, text);
    QFETCH(qsizetype, selectionStart);
    QFETCH(qsizetype, selectionEnd);

    TextBoxControl control;
    // Set before the script runs, which also lets the "set" rows show that a filter in place does
    // not touch the program's own text.
    control.setFilter(digitsOnly);
    play(control, script);
    QCOMPARE(control.text(), text);
    QCOMPARE(control.selectionStart(), selectionStart);
    QCOMPARE(control.selectionEnd(), selectionEnd);
}

// The selection is made backwards, with the anchor at 11 and the caret at 6. Undo must bring back
// its direction as well as its extent, since the next Shift+arrow moves the caret's end.
void TextBoxControlTest::undoRestoresCaretAndSelection()
{
    TextBoxControl control;
    play(control, "set hello world\nselect 11 6\ntype there");
    QCOMPARE(control.text(), QStringLiteral("hello there"));
    control.undo();
    QCOMPARE(control.text(), QStringLiteral("hello world"));
    QCOMPARE(control.anchor(), 11);
    QCOMPARE(control.cursor(), 6);
}

// Positions are UTF-16 code units. next and previous are what the two step functions return from
// the same place, and at the ends of the text they return that place itself.
void TextBoxControlTest::graphemeSteps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("from");
    QTest::addColumn<qsizetype>("next");
    QTest::addColumn<qsizetype>("previous");

    // With an "a" before them these 300 accents form one character of 301 code units, which starts
    // at 1 when an "x" comes first.
    const QString marks(300, QChar(0x0301));
    QTest::newRow("plain letters")
        << QStringLiteral("abc") << qsizetype(1) << qsizetype(2) << qsizetype(0);
    QTest::newRow("at the start") << QStringLiteral("abc") << qsizetype(0) << qsizetype(1)
                                  << qsizetype(0);
    QTest::newRow("at the end") << QStringLiteral("abc") << qsizetype(3) << qsizetype(3)
                                << qsizetype(2);
    QTest::newRow("a surrogate pair is one step")
        << QStringLiteral("a\U0001F600b") << qsizetype(1) << qsizetype(3) << qsizetype(0);
    // The step has to run from 1 over the letter and its accents to 302. A search that stopped at
    // the end of a fixed stretch would give a place inside the character.
    QTest::newRow("a cluster longer than the first neighbourhood looked at")
        << (u'x' + (u'a' + marks) + u'y') << qsizetype(1) << qsizetype(302) << qsizetype(0);
    // From 302, the "y" is the next character and ends at 303, while one step back crosses the
    // whole cluster to 1.
    QTest::newRow("stepping back over a long cluster from its end")
        << (u'x' + (u'a' + marks) + u'y') << qsizetype(302) << qsizetype(303) << qsizetype(1);
    // Three emoji of two code units and two joiners of one make 8, so the next stop is just before
    // the "!".
    QTest::newRow("a family emoji joined by ZWJ is one step")
        << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467!") << qsizetype(0)
        << qsizetype(8) << qsizetype(0);
}

void TextBoxControlTest::graphemeSteps()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, from);
    QFETCH(qsizetype, next);
    QFETCH(qsizetype, previous);

    TextBoxControl control;
    control.setText(text);
    QCOMPARE(control.nextCharacter(from), next);
    QCOMPARE(control.previousCharacter(from), previous);
}

void TextBoxControlTest::characterStops_data()
{
    // Every stop of the caret in the text, from its start to its end. Qt's tailored boundaries of
    // Thai and Indic text reach the neutral characters after it, and put one between every two
    // code units of them.
    QTest::addColumn<QString>("text");
    // Lists the boundaries in order, including 0 and the length of the text. A gap larger than 1
    // is a character that the caret must not enter.
    QTest::addColumn<QList<qsizetype>>("stops");

    QTest::newRow("an emoji after Thai and a neutral character")
        << u"ก@😀"_s << QList<qsizetype> { 0, 1, 2, 4 };
    QTest::newRow("an emoji right after Thai") << u"ก😀"_s << QList<qsizetype> { 0, 1, 3 };
    QTest::newRow("an emoji after Devanagari and a space")
        << u"क 😀"_s << QList<qsizetype> { 0, 1, 2, 4 };
    // The vowel sign belongs to the letter before it, so the first character takes two code units,
    // and the emoji two more.
    QTest::newRow("an emoji after a Devanagari syllable")
        << u"कि😀"_s << QList<qsizetype> { 0, 2, 4 };
    QTest::newRow("an emoji before and after Thai")
        << u"😀ก😀"_s << QList<qsizetype> { 0, 2, 3, 5 };
    // The emoji and its skin tone are two surrogate pairs, so one character reaches from 1 to 5.
    QTest::newRow("a skin tone after Thai") << u"ก👍🏽"_s << QList<qsizetype> { 0, 1, 5 };
    // Two emoji of two code units with a joiner of one between them reach from 1 to 6.
    QTest::newRow("a ZWJ sequence after Thai") << u"ก👩\u200d💻"_s << QList<qsizetype> { 0, 1, 6 };
    // A flag is a pair of regional indicators, each a surrogate pair, so it covers 1 to 5.
    QTest::newRow("a flag after Thai") << u"ก🇫🇷"_s << QList<qsizetype> { 0, 1, 5 };
    // A digit, a variation selector and the enclosing keycap are one code unit each and make one
    // character from 1 to 4.
    QTest::newRow("a keycap after Thai") << u"ก1\uFE0F\u20E3"_s << QList<qsizetype> { 0, 1, 4 };
    // Unlike an accent after a Thai letter, one after an emoji stays with it: two code units and
    // one, from 1 to 4.
    QTest::newRow("an accent after an emoji in Thai text")
        << u"ก😀\u0301"_s << QList<qsizetype> { 0, 1, 4 };
    // The letter with its vowel sign and tone mark is one stop of three code units, and the last
    // letter is the next.
    QTest::newRow("Thai syllables keep their own rules")
        << u"\u0e01\u0e31\u0e49\u0e19"_s << QList<qsizetype> { 0, 3, 4 };
    // As the line edit of every version: its syllable rules give the accent or the joiner after
    // a letter a stop of its own.
    QTest::newRow("a combining accent after Thai")
        << u"ก\u0301x"_s << QList<qsizetype> { 0, 1, 2, 3 };
    QTest::newRow("a joiner between Thai letters")
        << u"ก\u200dก"_s << QList<qsizetype> { 0, 1, 2, 3 };
}

// Checks the same list three ways: stepping forwards, stepping backwards, and asking for the
// character at each single position. This makes sure that the three functions agree on where
// characters begin.
void TextBoxControlTest::characterStops()
{
    QFETCH(QString, text);
    QFETCH(QList<qsizetype>, stops);

    TextBoxControl control;
    control.setText(text);
    QList<qsizetype> forwards { 0 };
    // The walk relies on nextCharacter() moving forward by at least one code unit anywhere before
    // the end.
    while (forwards.last() < text.size())
        forwards += control.nextCharacter(forwards.last());
    QCOMPARE(forwards, stops);
    // Starts at the end and puts each stop in front, so the result is in the same order as the
    // forward walk.
    QList<qsizetype> backwards { text.size() };
    while (backwards.first() > 0)
        backwards.prepend(control.previousCharacter(backwards.first()));
    QCOMPARE(backwards, stops);
    // A position inside a character goes to its start.
    for (qsizetype at = 0, stop = 0; at <= text.size(); ++at) {
        // stop holds the last boundary reached. With stops 0, 1, 2 and 4, position 3 lies inside
        // the last character and has to give 2.
        if (stops.contains(at))
            stop = at;
        QCOMPARE(control.characterStop(at), stop);
    }
}

// In "hello big world" the words start at 0, 6 and 10, and the text ends at 15. Both results are
// starts of words, except that a step forward from the last word goes to the end.
void TextBoxControlTest::wordSteps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("from");
    QTest::addColumn<qsizetype>("nextStart");
    QTest::addColumn<qsizetype>("previousStart");

    QTest::newRow("from inside a word")
        << QStringLiteral("hello big world") << qsizetype(2) << qsizetype(6) << qsizetype(0);
    // Position 5 is the space itself. Forwards the next start is 1 away, backwards it is that of
    // the word just before.
    QTest::newRow("from a space") << QStringLiteral("hello big world") << qsizetype(5)
                                  << qsizetype(6) << qsizetype(0);
    // At the start of a word the step back must not stay there but go on to the word before, from
    // 6 to 0.
    QTest::newRow("from the start of a word")
        << QStringLiteral("hello big world") << qsizetype(6) << qsizetype(10) << qsizetype(0);
    QTest::newRow("at the end") << QStringLiteral("hello big world") << qsizetype(15)
                                << qsizetype(15) << qsizetype(10);
    QTest::newRow("at the start") << QStringLiteral("hello big world") << qsizetype(0)
                                  << qsizetype(6) << qsizetype(0);
    // The four spaces count as one gap: the step from 1 goes to the "b" at 5 and does not stop in
    // between.
    QTest::newRow("runs of spaces")
        << QStringLiteral("a    b") << qsizetype(1) << qsizetype(5) << qsizetype(0);
}

void TextBoxControlTest::wordSteps()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, from);
    QFETCH(qsizetype, nextStart);
    QFETCH(qsizetype, previousStart);

    TextBoxControl control;
    control.setText(text);
    QCOMPARE(control.nextWordStart(from), nextStart);
    QCOMPARE(control.previousWordStart(from), previousStart);
}

// In these scripts two steps are made and undone, and one is redone. The text is that of the first
// step, while the caret is already placed for the second, which has not been redone.
void TextBoxControlTest::redoStopsWithTheCaret_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("anchor");

    // A line edit's redo stops at the separation before the next step, with the caret as that
    // step's first command left it.
    QTest::newRow("before typing: one past where it went in")
        << "type d\nmove 0\ntype e\nundo\nundo\nredo" << "d" << 1 << 1;
    // Two characters were pasted at 0, but the caret goes to 1 and not to 2: the rule is one past
    // the place, whatever the length. The redone typing alone would have left it at 2.
    QTest::newRow("before a paste: one past where it went in")
        << "type ab\nmove 0\npaste xy\nundo\nundo\nredo" << "ab" << 1 << 1;
    // The Backspace was pressed at 2 and would leave the caret at 1.
    QTest::newRow("before a Backspace: one back from where it was")
        << "type abc\nmove 2\nbs\nundo\nundo\nredo" << "abc" << 1 << 1;
    QTest::newRow("before a Delete: where it was") << "type abc\nmove 1\ndel\nundo\nundo\nredo"
                                                   << "abc" << 1 << 1;
    // The caret is at 2 and the anchor at 0, just as "select 0 2" left them, so the text about to
    // be replaced shows as selected.
    QTest::newRow("before typing over a selection: the selection")
        << "type abc\nselect 0 2\ntype x\nundo\nundo\nredo" << "abc" << 2 << 0;
    // The "e" went in at 1, and one past that would be 2. The text is then just "d", so the caret
    // is held at its length.
    QTest::newRow("before typing at the end: at the end, not beyond it")
        << "type d\nmove 0\nmove 1\ntype e\nundo\nundo\nredo" << "d" << 1 << 1;
}

void TextBoxControlTest::redoStopsWithTheCaret()
{
    QFETCH(QString, script);
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(int, anchor);
    TextBoxControl control;
    play(control, script);
    QCOMPARE(control.text(), text);
    QCOMPARE(control.cursor(), cursor);
    QCOMPARE(control.anchor(), anchor);
}

// A row holds a key press with its surroundings, and the command in the words of describe(). The
// scheme picks the key table and qt is a version number, since some commands changed between Qt
// versions while the table stayed the same.
void TextBoxControlTest::keyCommands_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("qt");
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("command");

    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    const int alt = Qt::AltModifier;
    const int keypad = Qt::KeypadModifier;
    // The argument order follows the columns. Key and modifiers travel as plain ints, which is
    // what the columns hold, and the test turns the modifiers back into flags.
    const auto row = [](const char* name, const char* scheme, const char* qt, bool filtered,
                         int key, int modifiers, const QString& text, const char* command) {
        QTest::newRow(name) << QString::fromLatin1(scheme) << QString::fromLatin1(qt) << filtered
                            << key << modifiers << text << QString::fromLatin1(command);
    };
    // Shortcuts, as the scheme binds them.
    row("Ctrl+Z undoes", "x11", "6.4", false, Qt::Key_Z, ctrl, u"\x1a"_s, "undo");
    row("Ctrl+Shift+Z redoes", "x11", "6.4", false, Qt::Key_Z, ctrl | shift, u"\x1a"_s, "redo");
    // The same press redoes in the row after this. What differs is the table, so the answer has to
    // come from there and not from a fixed list of keys.
    row("Ctrl+Y is nothing on X11", "x11", "6.4", false, Qt::Key_Y, ctrl, u"\x19"_s, "not ours");
    row("Ctrl+Y redoes on Windows", "windows", "6.4", false, Qt::Key_Y, ctrl, u"\x19"_s, "redo");
    row("Alt+Backspace undoes on Windows", "windows", "6.4", false, Qt::Key_Backspace, alt, u"\b"_s,
        "undo");
    // No X11 binding matches, so the press ends at the rule for Backspace, which lets Alt through.
    row("Alt+Backspace is a Backspace on X11", "x11", "6.4", false, Qt::Key_Backspace, alt, u"\b"_s,
        "delete character back");
    row("the Copy key copies from Qt 6.11's table on", "x11+keys", "6.11", false, Qt::Key_Copy, 0,
        {}, "copy");
    // The press is the same as in the row before, but this table lacks the dedicated keys.
    row("the Copy key is nothing in older tables", "x11", "6.8", false, Qt::Key_Copy, 0, {},
        "not ours");
    row("Ctrl+Insert copies", "x11", "6.4", false, Qt::Key_Insert, ctrl, {}, "copy");
    row("Shift+Delete cuts", "x11", "6.4", false, Qt::Key_Delete, shift, {}, "cut");
    row("Shift+Insert pastes the clipboard", "x11", "6.4", false, Qt::Key_Insert, shift, {},
        "paste");
    row("Ctrl+Shift+Insert pastes the primary selection on X11", "x11", "6.4", false,
        Qt::Key_Insert, ctrl | shift, {}, "paste primary");
    // Scheme aside, this row equals the one before it, version included.
    row("Ctrl+Shift+Insert pastes the clipboard on KDE", "kde", "6.4", false, Qt::Key_Insert,
        ctrl | shift, {}, "paste");
    row("Ctrl+Shift+Insert pastes the clipboard on GNOME", "gnome", "6.8", false, Qt::Key_Insert,
        ctrl | shift, {}, "paste");
    row("Ctrl+A selects all", "x11", "6.4", false, Qt::Key_A, ctrl, u"\x01"_s, "select all");
    row("Ctrl+K deletes to the end", "x11", "6.4", false, Qt::Key_K, ctrl, u"\x0b"_s,
        "delete to end");
    row("Ctrl+U deletes the line", "x11", "6.4", false, Qt::Key_U, ctrl, u"\x15"_s, "delete line");
    row("Ctrl+K is nothing on Windows", "windows", "6.4", false, Qt::Key_K, ctrl, u"\x0b"_s,
        "not ours");
    // Moves.
    row("Right goes to a selection's edge", "x11", "6.4", false, Qt::Key_Right, 0, {},
        "move character forward to the selection's edge");
    // Right has the same binding in both tables, so keyCommand() has to recognise the Windows
    // scheme by other entries before it leaves out the selection's edge.
    row("Right on Windows steps from the caret", "windows", "6.4", false, Qt::Key_Right, 0, {},
        "move character forward");
    row("Shift+Left selects a character back", "x11", "6.4", false, Qt::Key_Left, shift, {},
        "move character back selecting");
    row("Ctrl+Right steps a word", "x11", "6.4", false, Qt::Key_Right, ctrl, {},
        "move word forward");
    row("Ctrl+Shift+Left selects a word back", "x11", "6.4", false, Qt::Key_Left, ctrl | shift, {},
        "move word back selecting");
    // The table binds Left without modifiers, so the keypad flag has to be left out of the
    // comparison.
    row("keypad Left is Left", "x11", "6.4", false, Qt::Key_Left, keypad, {},
        "move character back to the selection's edge");
    row("Home goes to the start", "x11", "6.4", false, Qt::Key_Home, 0, {}, "move line end back");
    row("Shift+End selects to the end", "x11", "6.4", false, Qt::Key_End, shift, {},
        "move line end forward selecting");
    row("Ctrl+E goes to the end on X11", "x11", "6.4", false, Qt::Key_E, ctrl, u"\x05"_s,
        "move line end forward");
    // The table does bind Ctrl+Home, to the start of the document, yet the command must be "not
    // ours": a binding is not enough, the box must also want that standard key.
    row("Ctrl+Home is not a line edit's", "x11", "6.4", false, Qt::Key_Home, ctrl, {}, "not ours");
    row("Up is not a line edit's", "x11", "6.4", false, Qt::Key_Up, 0, {}, "not ours");
    row("Ctrl+Up is the completer's, with none", "x11", "6.4", false, Qt::Key_Up, ctrl, {},
        "nothing");
    // Deletes, where Qt 6.8 changed the word deletes over a selection.
    row("Delete", "x11", "6.4", false, Qt::Key_Delete, 0, u"\x7f"_s, "delete character forward");
    row("Ctrl+D deletes forward on X11", "x11", "6.4", false, Qt::Key_D, ctrl, u"\x04"_s,
        "delete character forward");
    row("Backspace", "x11", "6.4", false, Qt::Key_Backspace, 0, u"\b"_s, "delete character back");
    row("Shift+Backspace is a Backspace", "x11", "6.4", false, Qt::Key_Backspace, shift, u"\b"_s,
        "delete character back");
    row("Ctrl+Backspace on Qt 6.4 extends a selection", "x11", "6.4", false, Qt::Key_Backspace,
        ctrl, u"\b"_s, "delete word back");
    // The table and the key are those of the row before. Only the version differs, and it alone
    // adds the limit to the selection.
    row("Ctrl+Backspace on Qt 6.8 deletes a selection only", "x11", "6.8", false, Qt::Key_Backspace,
        ctrl, u"\b"_s, "delete word back selection only");
    row("Ctrl+Backspace on Qt 6.11 deletes a selection only", "x11", "6.11", false,
        Qt::Key_Backspace, ctrl, u"\b"_s, "delete word back selection only");
    row("Ctrl+Delete on Qt 6.4 extends, then deletes a character", "x11", "6.4", false,
        Qt::Key_Delete, ctrl, u"\x7f"_s, "delete word forward or the next character");
    row("Ctrl+Delete on Qt 6.8 deletes a selection only", "x11", "6.8", false, Qt::Key_Delete, ctrl,
        u"\x7f"_s, "delete word forward selection only");
    // The tables bind Ctrl+Backspace but not this combination, so the version rule for word
    // deletes does not apply and a fixed rule decides.
    row("Ctrl+Shift+Backspace extends on every Qt", "x11", "6.11", false, Qt::Key_Backspace,
        ctrl | shift, u"\b"_s, "delete word back or the next character");
    // Typed text, as QInputControl::isAcceptableInput decides.
    row("a letter types", "x11", "6.4", false, Qt::Key_A, 0, u"a"_s, "type");
    row("Shift and a letter types", "x11", "6.4", false, Qt::Key_A, shift, u"A"_s, "type");
    // AltGr arrives as Ctrl and Alt together, so Ctrl alone must not be enough to reject a text.
    row("AltGr (Ctrl+Alt) types", "x11", "6.4", false, Qt::Key_E, ctrl | alt, u"€"_s, "type");
    row("Alt and a letter types", "x11", "6.4", false, Qt::Key_F, alt, u"f"_s, "type");
    row("Ctrl and a digit does not type", "x11", "6.4", false, Qt::Key_9, ctrl, u"9"_s, "not ours");
    row("Ctrl+Shift and a digit does not type", "x11", "6.4", false, Qt::Key_9, ctrl | shift,
        u"9"_s, "not ours");
    // The keypad flag makes the difference to Ctrl and 9 on the main keys, which do not type.
    row("Ctrl and a keypad digit types", "x11", "6.4", false, Qt::Key_9, ctrl | keypad, u"9"_s,
        "type");
    row("Ctrl and a keypad operator types", "x11", "6.11", false, Qt::Key_Plus, ctrl | keypad,
        u"+"_s, "type");
    row("a keypad digit types", "x11", "6.4", false, Qt::Key_5, keypad, u"5"_s, "type");
    row("Ctrl+Shift and a formatting character types", "x11", "6.4", false, Qt::Key_unknown,
        ctrl | shift, u"\u200d"_s, "type");
    row("a private-use character types", "x11", "6.4", false, Qt::Key_unknown, 0, u"\ue000"_s,
        "type");
    row("a surrogate pair types", "x11", "6.4", false, Qt::Key_unknown, 0, u"😀"_s, "type");
    // The first half of a pair is no character by itself. The row before has both halves and
    // types.
    row("half a surrogate pair does not", "x11", "6.4", false, Qt::Key_unknown, 0,
        QString(QChar(0xd83d)), "not ours");
    row("Tab does not type", "x11", "6.4", false, Qt::Key_Tab, 0, u"\t"_s, "not ours");
    row("Escape does not type", "x11", "6.4", false, Qt::Key_Escape, 0, u"\x1b"_s, "not ours");
    row("Return is the window's", "x11", "6.4", false, Qt::Key_Return, 0, u"\r"_s, "not ours");
    row("keypad Enter is the window's", "x11", "6.4", false, Qt::Key_Enter, keypad, u"\r"_s,
        "not ours");
    // A filtered box.
    row("filtered: Ctrl+V is offered to the filter as its control code", "x11", "6.4", true,
        Qt::Key_V, ctrl, u"\x16"_s, "refused offering 16");
    // Without a filter the same press types the digit, as shown further up.
    row("filtered: Ctrl and a keypad digit is refused", "x11", "6.4", true, Qt::Key_9,
        ctrl | keypad, u"9"_s, "refused");
    // Moves that the table knows still work in a filtered box. The next row has a press that an
    // unfiltered box merely leaves alone, and here it is refused.
    row("filtered: Ctrl+Left still steps a word", "x11", "6.4", true, Qt::Key_Left, ctrl, {},
        "move word back");
    row("filtered: Ctrl+Home is refused", "x11", "6.4", true, Qt::Key_Home, ctrl, {}, "refused");
    row("filtered: Backspace is offered, then deletes", "x11", "6.4", true, Qt::Key_Backspace, 0,
        u"\b"_s, "delete character back offering 8");
    // Offering and acting are separate: the filter is shown the carriage return, code d, and the
    // command is still "not ours".
    row("filtered: Return is offered, and is the window's", "x11", "6.4", true, Qt::Key_Return, 0,
        u"\r"_s, "not ours offering d");
    // The letter is not listed as offered, because as typed text it passes through the filter
    // anyway when it is inserted.
    row("filtered: a letter types, for the filter to judge", "x11", "6.4", true, Qt::Key_A, 0,
        u"a"_s, "type");
    row("filtered: Delete deletes", "x11", "6.4", true, Qt::Key_Delete, 0, u"\x7f"_s,
        "delete character forward");
}

void TextBoxControlTest::keyCommands()
{
    QFETCH(QString, scheme);
    QFETCH(QString, qt);
    QFETCH(bool, filtered);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, command);
    // The fields are filled by position: the bindings, the version to imitate and whether the box
    // has a filter. The rows can thus cover several platforms and Qt versions in a single run.
    const KeyContext context { schemeBindings(scheme), QVersionNumber::fromString(qt), filtered };
    const KeyPress press { key, Qt::KeyboardModifiers(modifiers), text };
    // Both sides are compared as words, so a failure shows two readable commands.
    QCOMPARE(describe(keyCommand(press, context)), command);
}

// taken is the expected answer of takesBeforeShortcuts(), which is a separate decision from
// keyCommand(). Several rows are there because the two differ for the same key.
void TextBoxControlTest::keysTakenBeforeShortcuts_data()
{
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("taken");

    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    const int keypad = Qt::KeypadModifier;
    // The column holds ints, so the key's enum value is converted explicitly.
    QTest::newRow("Ctrl+C") << false << int(Qt::Key_C) << ctrl << true;
    QTest::newRow("Ctrl+Z") << false << int(Qt::Key_Z) << ctrl << true;
    QTest::newRow("Ctrl+U") << false << int(Qt::Key_U) << ctrl << true;
    // Taken, although keyCommand() gives "not ours" for the same press.
    QTest::newRow("Ctrl+Home, which the box then leaves")
        << false << int(Qt::Key_Home) << ctrl << true;
    // The opposite case: keyCommand() deletes to the end for this press, but the key is not
    // claimed ahead of shortcuts. With a filter it is, as a later row shows.
    QTest::newRow("Ctrl+K, left to the window first") << false << int(Qt::Key_K) << ctrl << false;
    QTest::newRow("Ctrl+Backspace, left to the window first")
        << false << int(Qt::Key_Backspace) << ctrl << false;
    // The brackets are needed because << binds more tightly than |.
    QTest::newRow("Ctrl+Shift+Insert") << false << int(Qt::Key_Insert) << (ctrl | shift) << true;
    QTest::newRow("a letter") << false << int(Qt::Key_A) << 0 << true;
    QTest::newRow("Shift and a letter") << false << int(Qt::Key_A) << shift << true;
    QTest::newRow("a keypad digit") << false << int(Qt::Key_9) << keypad << true;
    // A keypad digit is claimed when it comes without other modifiers. Adding Shift, or Ctrl in
    // the next row, leaves it to shortcuts.
    QTest::newRow("Shift and a keypad digit")
        << false << int(Qt::Key_9) << (shift | keypad) << false;
    QTest::newRow("Ctrl and a keypad digit") << false << int(Qt::Key_9) << (ctrl | keypad) << false;
    QTest::newRow("Shift+Delete") << false << int(Qt::Key_Delete) << shift << true;
    QTest::newRow("Left") << false << int(Qt::Key_Left) << 0 << true;
    QTest::newRow("Up") << false << int(Qt::Key_Up) << 0 << false;
    QTest::newRow("Return") << false << int(Qt::Key_Return) << 0 << false;
    QTest::newRow("Escape") << false << int(Qt::Key_Escape) << 0 << false;
    // Taken because the X11 table lists F14 under Undo. A function key has no claim by itself.
    QTest::newRow("F14, X11's Undo") << false << int(Qt::Key_F14) << 0 << true;
    QTest::newRow("filtered: Ctrl+K") << true << int(Qt::Key_K) << ctrl << true;
    // The same press is left to shortcuts in an unfiltered box, so the filter flag alone changes
    // the answer.
    QTest::newRow("filtered: Ctrl and a keypad digit")
        << true << int(Qt::Key_9) << (ctrl | keypad) << true;
}

void TextBoxControlTest::keysTakenBeforeShortcuts()
{
    QFETCH(bool, filtered);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, taken);
    // Scheme and version are the same for each row, so the filter, the key and its modifiers are
    // all that vary.
    const KeyContext context { schemeBindings(u"x11"_s), QVersionNumber(6, 8), filtered };
    // The press carries no text, so these answers have to follow from key and modifiers alone.
    QCOMPARE(takesBeforeShortcuts({ key, Qt::KeyboardModifiers(modifiers), {} }, context), taken);
}

// Creates a QCoreApplication only, so the test runs without a display. This holds as long as the
// tested code needs neither fonts nor widgets.
QTEST_GUILESS_MAIN(TextBoxControlTest)
#include "tst_textboxcontrol.moc"
