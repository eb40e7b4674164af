// SPDX-License-Identifier: MIT
#include "filler.h"
#include "inputpaths.h"
#include "widgets/textbox/textboxwidget.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <functional>
#include <malloc.h>
#include <memory>

using namespace tavendro;

namespace {

constexpr qsizetype kShort = 1'000;
constexpr qsizetype kLong = 10'000'000;
constexpr int kRepeats = 20;

using Action = std::function<void(TextBoxWidget&)>;

Action keys(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return [=](TextBoxWidget& box) { QTest::keyClick(&box, key, modifiers); };
}

// Characters copied, on average, by one action on a box of this length with the caret here.
double copiedPerAction(qsizetype length, double where, const Action& action)
{
    const auto shown = test::shownTextBox(test::mixedFiller(length));
    TextBoxWidget& box = *shown;
    box.setFocus();
    box.setCursorPosition(int(double(length) * where));
    action(box); // the first may merge what the write left, as any later one may
    const qsizetype before = TextBuffer::charactersCopied();
    for (int repeat = 0; repeat < kRepeats; ++repeat) {
        action(box);
        box.repaint();
    }
    return double(TextBuffer::charactersCopied() - before) / kRepeats;
}

// Heap in use, the large blocks the allocator maps on their own included.
qsizetype heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qsizetype(info.uordblks + info.hblkhd);
}

} // namespace

class LongTextTest : public QObject {
    Q_OBJECT

private slots:
    // Each kind of edit, and a word step, copies as much at ten million characters as at a
    // thousand: none does work in proportion to the whole text. A drop far from the caret is
    // compared from a hundred thousand: the box lays out and reads the direction from a few
    // thousand characters around the caret, all of a text of a thousand, whichever end it is at.
    void copiesPerEditDoNotGrow_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<double>("where");
        QTest::addColumn<qsizetype>("shorter");
        const Action type = [](TextBoxWidget& box) { QTest::keyClicks(&box, QStringLiteral("k")); };
        const Action pasteLine = [](TextBoxWidget& box) {
            QGuiApplication::clipboard()->setText(QStringLiteral("A line of text, pasted.\n"));
            QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        };
        const Action undoRedo = [](TextBoxWidget& box) {
            QTest::keyClicks(&box, QStringLiteral("k"));
            box.undo();
            box.redo();
        };
        // Five characters at the caret dropped at the far end of the text, as a drag moves them.
        const Action dragToTheFarEnd = [](TextBoxWidget& box) {
            const qsizetype size = box.buffer().size();
            const qsizetype at = std::min<qsizetype>(box.cursorPosition(), size - 5);
            const bool toEnd = at < size / 2;
            const qsizetype end = size - 5;
            box.edit(at, at + 5, toEnd ? end : 0, toEnd ? end : 0, QStringLiteral("moved"),
                TextBoxWidget::EditKind::Drop);
        };
        for (const auto& [name, where] :
            { std::pair { "start", 0.0 }, { "middle", 0.5 }, { "end", 1.0 } }) {
            const auto row
                = [&](const char* kind, const Action& action, qsizetype shorter = kShort) {
                      QTest::newRow(qPrintable(QStringLiteral("%1 at the %2").arg(kind, name)))
                          << action << where << shorter;
                  };
            row("a key typed", type);
            row("Backspace", keys(Qt::Key_Backspace));
            row("Delete", keys(Qt::Key_Delete));
            row("a word step", keys(Qt::Key_Right, Qt::ControlModifier));
            row("a word step back", keys(Qt::Key_Left, Qt::ControlModifier));
            row("a line pasted", pasteLine);
            row("a key typed, undone and redone", undoRedo);
            row("a drag to the far end", dragToTheFarEnd, 100'000);
        }
    }
    void copiesPerEditDoNotGrow()
    {
        QFETCH(Action, action);
        QFETCH(double, where);
        QFETCH(qsizetype, shorter);
        const double shortText = copiedPerAction(shorter, where, action);
        const double longText = copiedPerAction(kLong, where, action);
        const QByteArray figures = QByteArray::number(shortText) + " at "
            + QByteArray::number(shorter) + ", " + QByteArray::number(longText) + " at 10M";
        QVERIFY2(longText <= 1.5 * shortText + 1 && shortText <= 1.5 * longText + 1, figures);
    }

    // Paste, Ctrl+A, Backspace, undo, redo, a second paste, Ctrl+A Ctrl+X and a read-back:
    // the box, its history and the clipboard share the two pasted texts, and hold little else.
    void memoryHeldAfterEditing()
    {
        const QString first = test::mixedFiller(kLong);
        const QString second = test::filler(kLong, u"another text, another day ");
        const auto shown = test::shownTextBox();
        TextBoxWidget& box = *shown;
        box.setFocus();
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->setText(first);
        const qsizetype before = heapInUse();
        const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QTest::keyClick(&box, key, modifiers);
            box.repaint();
        };
        press(Qt::Key_V, Qt::ControlModifier);
        press(Qt::Key_A, Qt::ControlModifier);
        press(Qt::Key_Backspace);
        press(Qt::Key_Z, Qt::ControlModifier);
        press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        clipboard->setText(second);
        press(Qt::Key_V, Qt::ControlModifier);
        press(Qt::Key_A, Qt::ControlModifier);
        press(Qt::Key_X, Qt::ControlModifier);
        const QString readBack = clipboard->text();
        QCOMPARE(readBack, second);
        QVERIFY(box.text().isEmpty());
        // The two texts, twice the UTF-16 size of the longest, are the test's own and counted
        // before: beyond them the program may hold only its own small change.
        const qsizetype held = heapInUse() - before;
        QVERIFY2(
            held <= 16'000'000, qPrintable(QStringLiteral("%1 MB held").arg(double(held) / 1e6)));
    }
};

QTEST_MAIN(LongTextTest)
#include "tst_longtext.moc"
