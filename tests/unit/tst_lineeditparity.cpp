// SPDX-License-Identifier: MIT
// The message box edits as the desktop's line edit does: the same events go to a stock QLineEdit
// and to a TextBoxWidget, and after each one the two must agree on everything a user can tell.

#include "editorpair.h"
#include "keptdifferences.h"
#include "pixelpair.h"
#include "widgets/textbox/textboxwidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tavendro::parity;

namespace {

int environmentNumber(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

} // namespace

class LineEditParityTest : public QObject {
    Q_OBJECT

private slots:
    void sequences_data();
    void sequences();
    void keptDifferencesShow_data();
    void keptDifferencesShow();
    void dragWithinTheBoxMoves_data();
    void dragWithinTheBoxMoves();
    void randomSequences();
    void pixels_data();
    void pixels();
};

void LineEditParityTest::sequences_data()
{
    QTest::addColumn<QList<Action>>("actions");

    const int shift = Qt::ShiftModifier;
    const int ctrl = Qt::ControlModifier;
    const int keypad = Qt::KeypadModifier;
    const auto set = [](const QString& text) { return program(Action::SetText, text); };
    const auto at = [](int position) { return program(Action::SetCursor, {}, position); };
    const QString hebrew = QStringLiteral("שלום עולם");
    const QString hello = QStringLiteral("hello world");
    const QString longText = QStringLiteral("The quick brown fox jumps over the lazy dog again");

    QTest::newRow("Right in right-to-left text steps back in the text")
        << QList { set(hebrew), key(Qt::Key_Right), key(Qt::Key_Right) };
    QTest::newRow("Left in right-to-left text steps on in the text")
        << QList { set(hebrew), key(Qt::Key_Home), key(Qt::Key_Left) };
    QTest::newRow("Right and Left in left-to-right text") << QList { set(hello), key(Qt::Key_Home),
        key(Qt::Key_Right), key(Qt::Key_Right), key(Qt::Key_Left) };
    QTest::newRow("Shift+Right and Ctrl+Right in right-to-left text") << QList { set(hebrew),
        key(Qt::Key_Right, shift), key(Qt::Key_Right, ctrl), key(Qt::Key_Left, ctrl | shift) };
    QTest::newRow("Right with a selection in right-to-left text")
        << QList { set(hebrew), at(4), key(Qt::Key_Left, shift), key(Qt::Key_Right) };
    QTest::newRow("Ctrl+K deletes to the end onto the clipboard")
        << QList { set(hello), at(5), key(Qt::Key_K, ctrl), key(Qt::Key_Z, ctrl) };
    QTest::newRow("Ctrl+U deletes the whole line onto the clipboard")
        << QList { set(hello), at(5), key(Qt::Key_U, ctrl), key(Qt::Key_Z, ctrl) };
    QTest::newRow("Ctrl+Shift+Insert pastes the primary selection")
        << QList { set(hello), key(Qt::Key_Insert, ctrl | shift) };
    QTest::newRow("Shift+Insert and Ctrl+V paste the clipboard")
        << QList { set(hello), key(Qt::Key_Insert, shift), key(Qt::Key_V, ctrl) };
    QTest::newRow("Ctrl+Shift+Backspace deletes a word")
        << QList { set(u"one two three"_s), key(Qt::Key_Backspace, ctrl | shift) };
    QTest::newRow("Ctrl+Backspace and Ctrl+Delete delete words")
        << QList { set(u"one two three"_s), key(Qt::Key_Backspace, ctrl), key(Qt::Key_Home),
               key(Qt::Key_Delete, ctrl), key(Qt::Key_Z, ctrl) };
    QTest::newRow("double-click on a word's last letter selects the word")
        << QList { set(u"hello world, again"_s), pointer(Action::DoubleClick, 31) };
    QTest::newRow("double-click on spaces")
        << QList { set(u"one    two"_s), pointer(Action::DoubleClick, 36) };
    QTest::newRow("triple-click selects all")
        << QList { set(hello), pointer(Action::TripleClick, 20) };
    QTest::newRow("typing at the start of a long text shows what is typed")
        << QList { set(longText), key(Qt::Key_Home), type(u"abc"_s) };
    QTest::newRow("a far jump to the left scrolls as the line edit")
        << QList { set(longText), key(Qt::Key_End), at(2), key(Qt::Key_Right, ctrl) };
    QTest::newRow("undo after typing at the end scrolls back")
        << QList { set(longText), type(u" and more words"_s), key(Qt::Key_Z, ctrl) };
    QTest::newRow("long right-to-left text set by the program")
        << QList { set(hebrew + u' ' + hebrew + u' ' + hebrew), key(Qt::Key_Home) };
    QTest::newRow("a preedit goes when a double-click moves the caret")
        << QList { set(hello), inputMethod(Action::Preedit, u"n"_s, 1),
               pointer(Action::DoubleClick, 12), inputMethod(Action::Commit, QString()) };
    QTest::newRow("a preedit goes when an arrow moves the caret")
        << QList { set(hello), inputMethod(Action::Preedit, u"n"_s, 1), key(Qt::Key_Left),
               inputMethod(Action::Commit, u"x"_s) };
    QTest::newRow("an input method's replacement before the selection")
        << QList { set(hello), program(Action::SetSelection, {}, 6, 5),
               inputMethod(Action::Commit, u"X"_s, -6, 2), key(Qt::Key_Z, ctrl) };
    QTest::newRow("one undo after a commit over a selection restores it")
        << QList { set(hello), program(Action::SetSelection, {}, 0, 5),
               inputMethod(Action::Commit, u"bye"_s), key(Qt::Key_Z, ctrl) };
    QTest::newRow("Ctrl+Right stops at the fixed separators only")
        << QList { set(u"foo_bar e-mail@host.org"_s), key(Qt::Key_Home), key(Qt::Key_Right, ctrl),
               key(Qt::Key_Right, ctrl), key(Qt::Key_Right, ctrl) };
    QTest::newRow("Ctrl+Left over non-ASCII punctuation and emoji")
        << QList { set(u"«quoted» — dash… 😀😀 end。中文"_s), key(Qt::Key_Left, ctrl),
               key(Qt::Key_Left, ctrl), key(Qt::Key_Left, ctrl), key(Qt::Key_Left, ctrl) };
    QTest::newRow("typing and undo in several scripts")
        << QList { type(u"ab ש ع 中 😀 👩\u200d💻 e\u0301"_s), key(Qt::Key_Backspace),
               key(Qt::Key_Left, shift), key(Qt::Key_Z, ctrl), key(Qt::Key_Z, ctrl | shift) };
    QTest::newRow("drag and shift+click select") << QList { set(hello),
        pointer(Action::Drag, 10, 50), pointer(Action::ShiftClick, 70), key(Qt::Key_C, ctrl) };
    QTest::newRow("Ctrl+Backspace over a selection dragged backwards")
        << QList { set(u"中文文本，测试。再见"_s), pointer(Action::Drag, 80, 67),
               key(Qt::Key_Backspace, ctrl) };
    QTest::newRow("setCursorPosition beyond the end is ignored")
        << QList { type(u"abc"_s), key(Qt::Key_Home), at(17) };
    QTest::newRow("a right-to-left preedit in an empty box")
        << QList { inputMethod(Action::Preedit, u"ب."_s, 2) };
    QTest::newRow("a middle-click after a composition")
        << QList { set(u"foo_bar e-mail@host.org"_s), type(u"a"_s),
               inputMethod(Action::Preedit, u"😀ก"_s, 1), pointer(Action::MiddleClick, 2) };
    QTest::newRow("Ctrl+A, Ctrl+K, typing and undo") << QList { type(u"—ם"_s), key(Qt::Key_A, ctrl),
        key(Qt::Key_K, ctrl), type(u"לر "_s), program(Action::Undo) };
    QTest::newRow("typing after an undo joins the step before") << QList { type(u"_"_s),
        key(Qt::Key_Backspace), program(Action::Undo), type(u"ab"_s), program(Action::Undo) };
    QTest::newRow("a click on a selection made by a triple click")
        << QList { pointer(Action::DoubleClick, 148), type(u"»»"_s), pointer(Action::Click, 145),
               pointer(Action::Click, 1), type(u"é"_s), program(Action::Undo) };
    QTest::newRow("Ctrl+Backspace with the whole text selected")
        << QList { type(u"xy"_s), pointer(Action::TripleClick, 10), key(Qt::Key_Backspace, ctrl) };
    QTest::newRow("Ctrl+Delete with a selection made backwards")
        << QList { set(u"mixed עברית and English"_s), program(Action::SetSelection, {}, 6, -4),
               key(Qt::Key_Delete, ctrl) };
    QTest::newRow("Ctrl+Delete with a selection made forwards, then undo")
        << QList { set(u"one two three"_s), program(Action::SetSelection, {}, 1, 5),
               key(Qt::Key_Delete, ctrl), program(Action::Undo) };
    QTest::newRow("Ctrl+Backspace with a selection inside a word, then undo")
        << QList { set(u"one two three"_s), program(Action::SetSelection, {}, 10, -2),
               key(Qt::Key_Backspace, ctrl), program(Action::Undo) };
    QTest::newRow("Ctrl+Delete with a selection reaching the end") << QList { set(hello),
        key(Qt::Key_End), key(Qt::Key_Left, ctrl | shift), key(Qt::Key_Delete, ctrl) };
    QTest::newRow("Ctrl+Shift+Backspace over a selection") << QList { set(u"one two three"_s),
        program(Action::SetSelection, {}, 10, -2), key(Qt::Key_Backspace, ctrl | shift) };
    QTest::newRow("Delete after an input method's replacement, then undo")
        << QList { set(u"mixed עברית"_s), at(2), inputMethod(Action::Commit, {}, -1, 2),
               key(Qt::Key_Delete), program(Action::Undo) };
    QTest::newRow("typing after undoing a separate step")
        << QList { key(Qt::Key_H), key(Qt::Key_Left), key(Qt::Key_W), program(Action::Undo),
               type(u"7文"_s), program(Action::Undo) };
    QTest::newRow("typing after undo and redo") << QList { type(u"ab"_s), program(Action::Undo),
        program(Action::Redo), type(u"c"_s), program(Action::Undo) };
    QTest::newRow("typing after undoing a paste") << QList { type(u"a"_s), key(Qt::Key_V, ctrl),
        program(Action::Undo), type(u"b"_s), program(Action::Undo) };
    QTest::newRow("typing after undoing typing over a selection")
        << QList { type(u"ab"_s), program(Action::SetSelection, {}, 1, 1), type(u"c"_s),
               program(Action::Undo), key(Qt::Key_Right), type(u"d"_s), program(Action::Undo) };
    QTest::newRow("redo takes the selection the next step began with")
        << QList { type(u"中🇫🇷"_s), key(Qt::Key_Backspace, ctrl), program(Action::Undo),
               program(Action::Undo), program(Action::Redo) };
    QTest::newRow("redo leaves the caret where the last edit of the step did")
        << QList { type(u"ab"_s), program(Action::SetSelection, {}, 1, 0), type(u"xy"_s),
               program(Action::Undo), program(Action::Redo) };
    QTest::newRow("an object replacement character in the text")
        << QList { set(u"a\uFFFCb\uFFFC c"_s), key(Qt::Key_Home), key(Qt::Key_Right),
               key(Qt::Key_Right, shift), key(Qt::Key_End) };
    QTest::newRow("emoji before the first strong character")
        << QList { set(u".👩‍💻—بZ"_s), at(5), type(u"ל"_s) };
    QTest::newRow("an emoji preedit before a right-to-left one")
        << QList { inputMethod(Action::Preedit, u"😀ל"_s, 3) };
    QTest::newRow("the caret inside a preedit follows the input method's cursor to the commit")
        << QList { set(hello), at(5), inputMethod(Action::Preedit, u"kana"_s, 2),
               inputMethod(Action::Preedit, u"kanaji"_s, 4),
               inputMethod(Action::Commit, u"仮名じ"_s), program(Action::Undo) };
    QTest::newRow("a commit after a preedit takes its place")
        << QList { set(hello), inputMethod(Action::Preedit, u"nihon"_s, 5),
               inputMethod(Action::Commit, u"日本"_s), key(Qt::Key_Left), type(u"x"_s) };
    const QString longPreedit = u"kana kanji "_s.repeated(55);
    QTest::newRow("a preedit longer than the box's window, its cursor moving in it")
        << QList { set(hello), at(5), inputMethod(Action::Preedit, longPreedit, 605),
               inputMethod(Action::Preedit, longPreedit, 300),
               inputMethod(Action::Preedit, longPreedit, 296),
               inputMethod(Action::Preedit, longPreedit, 0),
               inputMethod(Action::Preedit, longPreedit, 3),
               inputMethod(Action::Preedit, longPreedit + u"x"_s, 606),
               inputMethod(Action::Commit, u"仮名"_s) };
    QTest::newRow("a preedit longer than the box's window in a long text, cancelled")
        << QList { set(longText), at(20), inputMethod(Action::Preedit, longPreedit, 605),
               inputMethod(Action::Preedit, {}), key(Qt::Key_Right) };
    QTest::newRow("a redo stopping before typing elsewhere leaves the caret one past its start")
        << QList { type(u"d"_s), key(Qt::Key_Left), type(u"e"_s), key(Qt::Key_Z, ctrl),
               key(Qt::Key_Z, ctrl), key(Qt::Key_Z, ctrl | shift) };
    QTest::newRow("a redo stopping before a paste elsewhere leaves the caret one past its start")
        << QList { type(u"ab"_s), key(Qt::Key_Home), key(Qt::Key_V, ctrl), key(Qt::Key_Z, ctrl),
               key(Qt::Key_Z, ctrl), key(Qt::Key_Z, ctrl | shift) };
    QTest::newRow("a redo stopping before a Backspace elsewhere leaves the caret one unit back")
        << QList { type(u"a😀c"_s), key(Qt::Key_Left), key(Qt::Key_Backspace), key(Qt::Key_Z, ctrl),
               key(Qt::Key_Z, ctrl), key(Qt::Key_Z, ctrl | shift) };
    QTest::newRow("Ctrl with keypad keys types their characters")
        << QList { set(hello), key(Qt::Key_9, ctrl | keypad), key(Qt::Key_Plus, ctrl | keypad),
               key(Qt::Key_Period, ctrl | shift | keypad),
               Action { Action::Key, Qt::Key_5, ctrl, u"5"_s } };
    // Under Ctrl a drag copies, in the box as in the line edit, whose drags only ever copy.
    QTest::newRow("text copied by a drag within the box is left selected, one undo step")
        << QList { set(hello), program(Action::SetSelection, {}, 0, 5),
               Action { .kind = Action::DragAndDrop, .modifiers = ctrl, .x = 10, .x2 = 120 },
               key(Qt::Key_Z, ctrl), key(Qt::Key_Z, ctrl | shift) };
    QTest::newRow("text copied by a drag to before itself is left selected")
        << QList { set(hello), program(Action::SetSelection, {}, 6, 5),
               Action { .kind = Action::DragAndDrop, .modifiers = ctrl, .x = 50, .x2 = 2 },
               key(Qt::Key_Z, ctrl) };
    QTest::newRow("middle-click pastes the primary selection")
        << QList { set(hello), pointer(Action::Drag, 2, 30), pointer(Action::MiddleClick, 60) };
    // What the line edit of an earlier Qt did otherwise, this one does as the box.
    for (const KeptDifference& kept : keptDifferences()) {
        if (!isCurrent(kept) && !kept.shows.isEmpty())
            QTest::newRow(qPrintable(u"as the box: "_s + QLatin1StringView(kept.name)))
                << kept.shows;
    }
}

void LineEditParityTest::sequences()
{
    QFETCH(QList<Action>, actions);
    const std::optional<Divergence> divergence = runPair(actions);
    if (divergence) {
        qInfo().noquote() << "after" << describe(actions.mid(0, divergence->step + 1)) << "->"
                          << divergence->what;
    }
    QVERIFY(!divergence);
}

void LineEditParityTest::keptDifferencesShow_data()
{
    QTest::addColumn<QList<Action>>("actions");
    for (const KeptDifference& kept : keptDifferences()) {
        if (isCurrent(kept) && !kept.shows.isEmpty())
            QTest::newRow(kept.name) << kept.shows;
    }
}

void LineEditParityTest::keptDifferencesShow()
{
    // Each kept difference is still there; once the box or the line edit changes, it goes from
    // the list.
    QFETCH(QList<Action>, actions);
    QVERIFY(runPair(actions));
}

void LineEditParityTest::dragWithinTheBoxMoves_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("dropAt"); // a position in the text; -1 past its end
    QTest::addColumn<QString>("moved");
    QTest::addColumn<int>("movedStart");

    QTest::newRow("to the end") << 0 << 5 << -1 << u" worldhello"_s << 6;
    QTest::newRow("to the start") << 6 << 5 << 0 << u"worldhello "_s << 0;
    QTest::newRow("into the middle, selected backwards") << 11 << -5 << 2 << u"heworldllo "_s << 2;
}

void LineEditParityTest::dragWithinTheBoxMoves()
{
    // Without Ctrl a drag within the box moves its text, where the line edit's drags copy: no
    // line edit to compare with, so the box alone.
    if (QGuiApplication::platformName() == u"offscreen")
        QSKIP("drags on this platform end as they start");
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(int, dropAt);
    QFETCH(QString, moved);
    QFETCH(int, movedStart);
    const QString original = u"hello world"_s;
    tavendro::TextBoxWidget box;
    box.setFont(QFont(u"DejaVu Sans"_s, 10));
    box.resize(kBoxWidth, 30);
    box.setText(original);
    box.setSelection(start, length);
    const int first = std::min(start, start + length);
    const int pressX = box.characterRect(first + 1).center().x();
    const int dropX = dropAt < 0 ? kBoxWidth - 2 : box.characterRect(dropAt).left() + 1;
    perform(box, Action { .kind = Action::DragAndDrop, .x = pressX, .x2 = dropX });
    const int size = std::abs(length);
    QCOMPARE(box.text(), moved);
    QCOMPARE(box.selectedText(), original.mid(first, size));
    QCOMPARE(box.selectionStart(), movedStart);
    // One step each way: the text as it was, with the selection it was dragged from, and back.
    box.undo();
    QCOMPARE(box.text(), original);
    QCOMPARE(box.selectedText(), original.mid(first, size));
    QVERIFY(!box.control().canUndo());
    box.redo();
    QCOMPARE(box.text(), moved);
    QVERIFY(!box.control().canRedo());
}

void LineEditParityTest::randomSequences()
{
    // A fixed seed in the suite; any seed, count, length or time for a longer run.
    const auto seed = quint32(environmentNumber("TAVENDRO_PARITY_SEED", 17));
    const int count = environmentNumber("TAVENDRO_PARITY_SEQUENCES", 150);
    const int length = environmentNumber("TAVENDRO_PARITY_LENGTH", 30);
    const int seconds = environmentNumber("TAVENDRO_PARITY_SECONDS", 0);
    QRandomGenerator random(seed);
    QElapsedTimer clock;
    clock.start();
    int sequences = 0;
    qint64 events = 0;
    QStringList found;
    while (seconds > 0 ? clock.elapsed() < seconds * 1000LL : sequences < count) {
        const QList<Action> actions = randomSequence(random, length);
        ++sequences;
        events += actions.size();
        const std::optional<Divergence> divergence
            = runPair(actions, keptDifferenceApplies, keptDifferenceStops);
        if (!divergence)
            continue;
        const QList<Action> shortest = minimise(
            actions.mid(0, divergence->step + 1), keptDifferenceApplies, keptDifferenceStops);
        const QString report = describe(shortest) + u" -> "_s
            + runPair(shortest, keptDifferenceApplies, keptDifferenceStops)->what;
        if (!found.contains(report)) {
            found += report;
            qInfo().noquote() << "divergence" << found.size() << ":" << report;
        }
        if (seconds == 0)
            break;
    }
    qInfo() << "seed" << seed << ":" << sequences << "sequences," << events << "events in"
            << clock.elapsed() << "ms," << found.size() << "divergences";
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

void LineEditParityTest::pixels_data()
{
    addPixelRows();
}

void LineEditParityTest::pixels()
{
    QFETCH(PixelCase, state);
    const QString difference = comparePixels(state);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

QTEST_MAIN(LineEditParityTest)
#include "tst_lineeditparity.moc"
