// SPDX-License-Identifier: MIT
#include "widgets/textbox/textboxcontrol.h"

#include <QTest>

using namespace tavendro;
using Kind = TextBoxControl::EditKind;

namespace {

// Plays a script of edits, one per line: "set TEXT" (the program's write), "type TEXT", "bs",
// "del", "move N", "select A C", "paste TEXT", "a11y FROM TO TEXT", "user TEXT" (a whole
// replacement by a user), "im FROM TO TEXT" (an input-method commit over the selection, the
// replacement counted from its start), "undo", "redo".
void play(TextBoxControl& control, const QString& script)
{
    for (const QString& line : script.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList words = line.split(u' ');
        const QString& op = words[0];
        const auto number = [&](int i) { return words[i].toLongLong(); };
        const auto rest = [&](int from) { return words.mid(from).join(u' '); };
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

QChar digitsOnly(QChar c)
{
    return c.isDigit() ? c : QChar();
}

} // namespace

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
    void wordSteps_data();
    void wordSteps();
};

void TextBoxControlTest::undoGrouping_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("afterUndo");
    QTest::addColumn<bool>("moreToUndo");

    QTest::newRow("keys typed in a row are one step") << "type a\ntype b\ntype c"
                                                      << "abc"
                                                      << "" << false;
    QTest::newRow("a caret move ends the typing step") << "type a\ntype b\nmove 1\ntype x"
                                                       << "axb"
                                                       << "ab" << true;
    QTest::newRow("Backspaces in a row are one step") << "set hello\nbs\nbs\nbs"
                                                      << "he"
                                                      << "hello" << false;
    QTest::newRow("Backspace after typing is a step of its own") << "type ab\nbs"
                                                                 << "a"
                                                                 << "ab" << true;
    QTest::newRow("Deletes in a row are one step") << "set hello\nmove 0\ndel\ndel"
                                                   << "llo"
                                                   << "hello" << false;
    QTest::newRow("each paste is a step") << "paste ab\npaste cd"
                                          << "abcd"
                                          << "ab" << true;
    QTest::newRow("typing after a paste starts a step") << "paste ab\ntype c"
                                                        << "abc"
                                                        << "ab" << true;
    QTest::newRow("an accessibility edit keeps the history before it") << "type ab\na11y 0 0 X"
                                                                       << "Xab"
                                                                       << "ab" << true;
    QTest::newRow("a user's whole replacement is one step and keeps the history")
        << "type abc\nuser aXYc"
        << "aXYc"
        << "abc" << true;
    QTest::newRow("an input-method commit over its own replacement is one step")
        << "set hello world\nmove 5\nim -5 5 HELLO"
        << "HELLO world"
        << "hello world" << false;
    QTest::newRow("a commit that replaces text apart from the selection is one step")
        << "set hello world\nselect 6 11\nim -6 5 HELLO"
        << "HELLO "
        << "hello world" << false;
    QTest::newRow("a commit replacing text after the selection is one step")
        << "set abc def ghi\nselect 0 4\nim 4 3 XYZ"
        << "def XYZ"
        << "abc def ghi" << false;
    QTest::newRow("the program's write forgets the history") << "type ab\nset xyz"
                                                             << "xyz"
                                                             << "xyz" << false;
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
    play(control, script);
    QCOMPARE(control.text(), edited);
    control.undo();
    QCOMPARE(control.text(), afterUndo);
    QCOMPARE(control.canUndo(), moreToUndo);
}

void TextBoxControlTest::filteredEdits_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("selectionStart");
    QTest::addColumn<qsizetype>("selectionEnd");

    QTest::newRow("typing keeps the characters the filter keeps")
        << "set 12\ntype 3a4"
        << "1234" << qsizetype(4) << qsizetype(4);
    QTest::newRow("a key whose every character is dropped leaves the selection")
        << "set 1234\nselect 1 3\ntype x"
        << "1234" << qsizetype(1) << qsizetype(3);
    QTest::newRow("a paste of nothing the filter keeps changes nothing")
        << "set 1234\nselect 0 4\npaste abc"
        << "1234" << qsizetype(0) << qsizetype(4);
    QTest::newRow("a paste over a selection is filtered where it goes")
        << "set 0123\nselect 2 4\npaste 2x"
        << "012" << qsizetype(3) << qsizetype(3);
    QTest::newRow("the program's write is not filtered") << "set abc"
                                                         << "abc" << qsizetype(3) << qsizetype(3);
    QTest::newRow("a user's replacement filters only what it inserts")
        << "set 0123\nuser 01x9y23"
        << "01923" << qsizetype(5) << qsizetype(5);
    QTest::newRow("a user's replacement that inserts only dropped characters changes nothing")
        << "set 0123\nmove 1\nuser 01xy23"
        << "0123" << qsizetype(1) << qsizetype(1);
    QTest::newRow("an accessibility deletion needs no filter")
        << "set 0123\na11y 1 3 "
        << "03" << qsizetype(2) << qsizetype(2);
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
    control.setFilter(digitsOnly);
    play(control, script);
    QCOMPARE(control.text(), text);
    QCOMPARE(control.selectionStart(), selectionStart);
    QCOMPARE(control.selectionEnd(), selectionEnd);
}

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

void TextBoxControlTest::graphemeSteps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("from");
    QTest::addColumn<qsizetype>("next");
    QTest::addColumn<qsizetype>("previous");

    const QString marks(300, QChar(0x0301));
    QTest::newRow("plain letters")
        << QStringLiteral("abc") << qsizetype(1) << qsizetype(2) << qsizetype(0);
    QTest::newRow("at the start") << QStringLiteral("abc") << qsizetype(0) << qsizetype(1)
                                  << qsizetype(0);
    QTest::newRow("at the end") << QStringLiteral("abc") << qsizetype(3) << qsizetype(3)
                                << qsizetype(2);
    QTest::newRow("a surrogate pair is one step")
        << QStringLiteral("a\U0001F600b") << qsizetype(1) << qsizetype(3) << qsizetype(0);
    QTest::newRow("a cluster longer than the first neighbourhood looked at")
        << (u'x' + (u'a' + marks) + u'y') << qsizetype(1) << qsizetype(302) << qsizetype(0);
    QTest::newRow("stepping back over a long cluster from its end")
        << (u'x' + (u'a' + marks) + u'y') << qsizetype(302) << qsizetype(303) << qsizetype(1);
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

void TextBoxControlTest::wordSteps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("from");
    QTest::addColumn<qsizetype>("nextStart");
    QTest::addColumn<qsizetype>("previousStart");

    QTest::newRow("from inside a word")
        << QStringLiteral("hello big world") << qsizetype(2) << qsizetype(6) << qsizetype(0);
    QTest::newRow("from a space") << QStringLiteral("hello big world") << qsizetype(5)
                                  << qsizetype(6) << qsizetype(0);
    QTest::newRow("from the start of a word")
        << QStringLiteral("hello big world") << qsizetype(6) << qsizetype(10) << qsizetype(0);
    QTest::newRow("at the end") << QStringLiteral("hello big world") << qsizetype(15)
                                << qsizetype(15) << qsizetype(10);
    QTest::newRow("at the start") << QStringLiteral("hello big world") << qsizetype(0)
                                  << qsizetype(6) << qsizetype(0);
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

QTEST_GUILESS_MAIN(TextBoxControlTest)
#include "tst_textboxcontrol.moc"
