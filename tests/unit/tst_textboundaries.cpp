// SPDX-License-Identifier: MIT
#include "inputpaths.h"
#include "widgets/labelwidget.h"
#include "widgets/text/textboundaries.h"
#include "widgets/textbox/textboxwidget.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

using namespace tavendro;
using namespace Qt::StringLiterals;

namespace {

using Type = QAccessible::TextBoundaryType;

// The toolkit's own answers, from its default text interface over a plain string.
class PlainText : public QAccessibleTextInterface {
public:
    explicit PlainText(QString text)
        : m_text(std::move(text))
    {
    }
    void selection(int, int*, int*) const override { }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    QString text(int start, int end) const override { return m_text.mid(start, end - start); }
    int characterCount() const override { return int(m_text.size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return 0; }
    void scrollToSubstring(int, int) override { }
    QString attributes(int, int*, int*) const override { return {}; }

private:
    QString m_text;
};

struct Answer {
    QString text;
    int start = -1;
    int end = -1;
};

Answer ask(QAccessibleTextInterface& text, TextRelation relation, Type type, int offset)
{
    Answer answer;
    switch (relation) {
    case TextRelation::Before:
        answer.text = text.textBeforeOffset(offset, type, &answer.start, &answer.end);
        break;
    case TextRelation::At:
        answer.text = text.textAtOffset(offset, type, &answer.start, &answer.end);
        break;
    case TextRelation::After:
        answer.text = text.textAfterOffset(offset, type, &answer.start, &answer.end);
        break;
    }
    return answer;
}

// Where the toolkit's search never returns: a word or sentence at the very end.
bool toolkitHangs(TextRelation relation, Type type, int offset, qsizetype size)
{
    return relation == TextRelation::At && (offset == size || offset == -1)
        && (type == QAccessible::WordBoundary || type == QAccessible::SentenceBoundary);
}

QAccessibleTextInterface& textInterface(TextBoxWidget& box)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box);
    Q_ASSERT(accessible && accessible->textInterface());
    return *accessible->textInterface();
}

// What a screen reader is told of an editor's caret and selection, in order: "caret N" or
// "selection A-B caret N", from every accessibility event about that editor.
QStringList caretEvents(QWidget& editor, const std::function<void()>& act)
{
    static QObject* watched = nullptr;
    static QStringList told;
    watched = &editor;
    told.clear();
    QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
        if (event->object() != watched)
            return;
        if (event->type() == QAccessible::TextCaretMoved) {
            told << u"caret %1"_s.arg(
                static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition());
        } else if (event->type() == QAccessible::TextSelectionChanged) {
            auto* selection = static_cast<QAccessibleTextSelectionEvent*>(event);
            told << u"selection %1-%2 caret %3"_s.arg(selection->selectionStart())
                        .arg(selection->selectionEnd())
                        .arg(selection->cursorPosition());
        }
    });
    act();
    QAccessible::installUpdateHandler(nullptr);
    return told;
}

} // namespace

class TextBoundariesTest : public QObject {
    Q_OBJECT

private slots:
    void answersAsTheToolkitDoes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ends in a letter") << QStringLiteral("hello world");
        QTest::newRow("ends in a digit") << QStringLiteral("0");
        QTest::newRow("ends in a space") << QStringLiteral("ab ");
        QTest::newRow("ends in punctuation") << QStringLiteral("Hi, you. Next!");
        QTest::newRow("empty") << QString();
        QTest::newRow("one character") << QStringLiteral("x");
        QTest::newRow("right to left") << QStringLiteral("שלום עולם.");
        QTest::newRow("lines") << QStringLiteral("ab\ncd\n\nef");
        QTest::newRow("ends in a line break") << QStringLiteral("ab\n");
        QTest::newRow("emoji and accents") << QStringLiteral("e\u0301t\u00e9 😀 ok");
    }
    // Every request at every offset, through the box's own interface: the same answer as the
    // toolkit's wherever the toolkit has one with text in it, and an answer where it hangs.
    void answersAsTheToolkitDoes()
    {
        QFETCH(QString, text);
        const auto box = test::shownTextBox(text);
        QAccessibleTextInterface& mine = textInterface(*box);
        PlainText reference(text);
        const auto size = int(text.size());
        for (const Type type : { QAccessible::CharBoundary, QAccessible::WordBoundary,
                 QAccessible::SentenceBoundary, QAccessible::ParagraphBoundary,
                 QAccessible::LineBoundary, QAccessible::NoBoundary }) {
            for (const auto relation :
                { TextRelation::Before, TextRelation::At, TextRelation::After }) {
                for (int offset = -1; offset <= size + 1; ++offset) {
                    const Answer got = ask(mine, relation, type, offset);
                    const QByteArray where = QByteArray::number(int(type)) + " "
                        + QByteArray::number(int(relation)) + " at " + QByteArray::number(offset);
                    QVERIFY2(got.text == text.mid(got.start, got.end - got.start)
                            || (got.text.isEmpty() && got.start == -1 && got.end == -1),
                        where);
                    if (toolkitHangs(relation, type, offset, size))
                        continue;
                    const Answer expected = ask(reference, relation, type, offset);
                    if (expected.text.isEmpty()) {
                        QVERIFY2(got.text.isEmpty(), where + " gave " + got.text.toUtf8());
                        continue;
                    }
                    QCOMPARE(got.text, expected.text);
                    QCOMPARE(got.start, expected.start);
                    QCOMPARE(got.end, expected.end);
                }
            }
        }
    }

    // Qt's syllable rules for Thai text reach the emoji after it and put a boundary between the
    // halves of its surrogate pair: a reader neither reads half of it nor puts the caret there.
    void readerKeepsCharactersWhole()
    {
        const QString text = QStringLiteral("\u0e01@\U0001F600");
        const auto box = test::shownTextBox(text);
        QAccessibleTextInterface& mine = textInterface(*box);
        for (const int offset : { 2, 3 }) {
            const Answer at = ask(mine, TextRelation::At, QAccessible::CharBoundary, offset);
            QCOMPARE(at.text, QStringLiteral("\U0001F600"));
            QCOMPARE(at.start, 2);
            QCOMPARE(at.end, 4);
        }
        QCOMPARE(ask(mine, TextRelation::Before, QAccessible::CharBoundary, 4).text,
            QStringLiteral("\U0001F600"));
        mine.setCursorPosition(3);
        QCOMPARE(box->cursorPosition(), 2);
        mine.setSelection(0, 1, 3);
        QCOMPARE(box->selectedText(), QStringLiteral("@\U0001F600"));
        mine.setSelection(0, 3, 1);
        QCOMPARE(box->selectedText(), QStringLiteral("@\U0001F600"));
        QCOMPARE(box->cursorPosition(), 1);
    }

    // Where the toolkit never returns, the item that holds the last character.
    void atTheEnd_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("start");
        QTest::newRow("the red box's word at its caret")
            << "0" << int(QAccessible::WordBoundary) << "0" << 0;
        QTest::newRow("last word")
            << "hello world" << int(QAccessible::WordBoundary) << "world" << 6;
        QTest::newRow("last sentence")
            << "Hi. You there" << int(QAccessible::SentenceBoundary) << "You there" << 4;
        QTest::newRow("right to left word")
            << "שלום עולם" << int(QAccessible::WordBoundary) << "עולם" << 5;
        QTest::newRow("the empty line after a line break")
            << "ab\n"
            << int(QAccessible::LineBoundary) << "" << 3;
    }
    void atTheEnd()
    {
        QFETCH(QString, text);
        QFETCH(int, type);
        QFETCH(QString, expected);
        QFETCH(int, start);
        const auto box = test::shownTextBox(text);
        for (const int offset : { int(text.size()), -1 }) {
            const Answer got = ask(textInterface(*box), TextRelation::At, Type(type), offset);
            QCOMPARE(got.text, expected);
            QCOMPARE(got.start, start);
            QCOMPARE(got.end, start + int(expected.size()));
        }
    }

    // One word or one line of ten million characters: every answer is the bound's worth of it
    // around the offset, and holds the offset.
    void longItemsComeBackBounded_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("word") << int(QAccessible::WordBoundary);
        QTest::newRow("sentence") << int(QAccessible::SentenceBoundary);
        QTest::newRow("line") << int(QAccessible::LineBoundary);
        QTest::newRow("whole text") << int(QAccessible::NoBoundary);
    }
    void longItemsComeBackBounded()
    {
        QFETCH(int, type);
        const QString text(10'000'000, u'a');
        const auto box = test::shownTextBox(text);
        for (const int offset : { 0, 5'000'000, int(text.size()) - 1, int(text.size()) }) {
            const Answer got = ask(textInterface(*box), TextRelation::At, Type(type), offset);
            QVERIFY(got.text.size() <= kAccessibleTextBound && !got.text.isEmpty());
            QCOMPARE(got.text, text.mid(got.start, got.end - got.start));
            QVERIFY(got.start <= std::min(offset, int(text.size()) - 1) && offset <= got.end);
        }
        QCOMPARE(textInterface(*box).text(0, -1).size(), 0);
        QCOMPARE(textInterface(*box).text(0, int(text.size())).size(), kAccessibleTextBound);
    }

    // The caret and the selection are told to screen readers as a line edit tells them: a
    // caret event only for a caret that moved while nothing is selected. Orca takes a caret event
    // in a box that Tab has just reached for the focus itself, and then never says the box's name.
    void caretEventsAsALineEdit_data()
    {
        QTest::addColumn<std::function<void(QWidget&, QWidget&)>>("act");
        using Act = std::function<void(QWidget&, QWidget&)>;
        const auto setCursor = [](QWidget& editor, int position) {
            if (auto* line = qobject_cast<QLineEdit*>(&editor))
                line->setCursorPosition(position);
            else
                static_cast<TextBoxWidget&>(editor).setCursorPosition(position);
        };
        QTest::newRow("Tab into the box, which selects its text")
            << Act([](QWidget& editor, QWidget&) { editor.setFocus(Qt::TabFocusReason); });
        QTest::newRow("Tab out of it again") << Act([](QWidget& editor, QWidget& other) {
            editor.setFocus(Qt::TabFocusReason);
            other.setFocus(Qt::TabFocusReason);
        });
        QTest::newRow("the caret set where it is")
            << Act([setCursor](QWidget& editor, QWidget&) { setCursor(editor, 5); });
        QTest::newRow("the caret moved")
            << Act([setCursor](QWidget& editor, QWidget&) { setCursor(editor, 2); });
    }

    void caretEventsAsALineEdit()
    {
        QFETCH(std::function<void(QWidget&, QWidget&)>, act);
        // A bridge to a bus turns accessibility on once it has connected.
        QWidget window;
        if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 3000))
            QSKIP("no accessibility bus: run by tst_textboundaries_atspi");
        auto* layout = new QVBoxLayout(&window);
        auto* line = new QLineEdit(u"hello"_s, &window);
        auto* box = new TextBoxWidget(&window);
        box->setText(u"hello"_s);
        auto* other = new QLineEdit(&window);
        for (QWidget* widget : { static_cast<QWidget*>(line), static_cast<QWidget*>(box),
                 static_cast<QWidget*>(other) })
            layout->addWidget(widget);
        window.show();
        // No window manager hands out the keyboard: the window takes it itself.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        const QStringList lineTold = caretEvents(*line, [&] { act(*line, *other); });
        other->setFocus();
        const QStringList boxTold = caretEvents(*box, [&] { act(*box, *other); });
        QCOMPARE(boxTold, lineTold);
    }

    // A paste of ten million characters: the event a reader gets, and the banner's name, carry
    // no more than the bound.
    void eventsAndNamesAreBounded()
    {
        static qsizetype longest = 0;
        QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
            if (event->type() == QAccessible::TextInserted)
                longest = std::max(longest,
                    static_cast<QAccessibleTextInsertEvent*>(event)->textInserted().size());
        });
        const auto box = test::shownTextBox(QString());
        // A bridge to a bus turns accessibility on once it has connected.
        if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 3000))
            QSKIP("no accessibility bus: run by tst_textboundaries_atspi");
        box->edit(0, 0, QString(10'000'000, u'b'), TextBoxWidget::EditKind::Paste);
        QAccessible::installUpdateHandler(nullptr);
        QVERIFY(longest > 0 && longest <= kAccessibleTextBound);

        LabelWidget label;
        label.setCaption(box->buffer());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&label);
        QCOMPARE(accessible->text(QAccessible::Name).size(), kAccessibleTextBound);
        QCOMPARE(label.text().size(), 10'000'000);
    }
};

QTEST_MAIN(TextBoundariesTest)
#include "tst_textboundaries.moc"
