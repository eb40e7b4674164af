// SPDX-License-Identifier: MIT
#include "animation/tick.h"
#include "colour/backgroundbutton.h"
#include "formfixture.h"
#include "inputpaths.h"
#include "widgets/labelwidget.h"
#include "widgets/textbox/textboxwidget.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace tavendro;
using namespace tavendro::test;

namespace {

// One key event as a platform delivers it; text left empty is derived as QTest does.
struct KeyStep {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString text = {};
    bool derivedText = true;
    bool undo = false; // not a key: Undo as the context menu gives it
};

KeyStep key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return { key, modifiers };
}

// Ctrl+letter as X11 sends it: the control code as the event's text.
KeyStep x11Ctrl(Qt::Key letter)
{
    return { letter, Qt::ControlModifier, QString(QChar(char16_t(letter - Qt::Key_A + 1))), false };
}

KeyStep undoFromTheMenu()
{
    return { .key = Qt::Key_unknown, .undo = true };
}

void send(TextBoxWidget& widget, const KeyStep& step)
{
    if (step.undo) {
        widget.undo();
        return;
    }
    if (step.derivedText) {
        QTest::keyClick(&widget, step.key, step.modifiers);
        return;
    }
    QTest::sendKeyEvent(QTest::Press, &widget, step.key, step.text, step.modifiers);
    QTest::sendKeyEvent(QTest::Release, &widget, step.key, step.text, step.modifiers);
}

} // namespace

Q_DECLARE_METATYPE(KeyStep)

class ColourTest : public QObject {
    Q_OBJECT

private slots:
    void keys_data();
    void keys();
    void insertionPathsKeepOnlyDigits_data();
    void insertionPathsKeepOnlyDigits();
    void middleClickPasteKeepsOnlyDigits();
    void deletingEveryDigitLeavesZero_data();
    void deletingEveryDigitLeavesZero();
    void discardedKeyRaisesNoChange();
    void button_data();
    void button();
    void autoChangeReplacesTheButtonsColourAtTheNextTick();
};

void ColourTest::keys_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QList<KeyStep>>("steps");
    QTest::addColumn<QString>("after");

    QTest::newRow("a digit typed after the initial 0 is kept")
        << "0" << QList { key(Qt::Key_7) } << "07";
    QTest::newRow("999 is accepted unchanged")
        << "9" << QList { key(Qt::Key_9), key(Qt::Key_9) } << "999";
    QTest::newRow("a letter is discarded") << "0" << QList { key(Qt::Key_A) } << "0";
    QTest::newRow("a minus sign is discarded") << "0" << QList { key(Qt::Key_Minus) } << "0";
    QTest::newRow("a full stop is discarded") << "0" << QList { key(Qt::Key_Period) } << "0";
    QTest::newRow("a space is discarded") << "0" << QList { key(Qt::Key_Space) } << "0";
    QTest::newRow("backspace does nothing") << "12" << QList { key(Qt::Key_Backspace) } << "12";
    QTest::newRow("enter does nothing") << "12" << QList { key(Qt::Key_Return) } << "12";
    QTest::newRow("escape does nothing") << "12" << QList { key(Qt::Key_Escape) } << "12";
    QTest::newRow("Ctrl+A as QTest sends it selects nothing")
        << "12" << QList { key(Qt::Key_A, Qt::ControlModifier), key(Qt::Key_5) } << "125";
    QTest::newRow("Ctrl+A as X11 sends it selects nothing")
        << "12" << QList { x11Ctrl(Qt::Key_A), key(Qt::Key_5) } << "125";
    QTest::newRow("Ctrl+V does not paste")
        << "12" << QList { key(Qt::Key_V, Qt::ControlModifier), x11Ctrl(Qt::Key_V) } << "12";
    QTest::newRow("Ctrl+X does not cut")
        << "12"
        << QList { key(Qt::Key_Home), key(Qt::Key_End, Qt::ShiftModifier),
               key(Qt::Key_X, Qt::ControlModifier), x11Ctrl(Qt::Key_X) }
        << "12";
    QTest::newRow("Ctrl+Z does not undo")
        << "1" << QList { key(Qt::Key_2), key(Qt::Key_Z, Qt::ControlModifier), x11Ctrl(Qt::Key_Z) }
        << "12";
    QTest::newRow("Ctrl+Y and Ctrl+Shift+Z do not redo what was undone")
        << "1"
        << QList { key(Qt::Key_2), undoFromTheMenu(), key(Qt::Key_Y, Qt::ControlModifier),
               x11Ctrl(Qt::Key_Y), key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier) }
        << "1";
    QTest::newRow("Ctrl+K does not delete to the end")
        << "123"
        << QList { key(Qt::Key_Home), key(Qt::Key_K, Qt::ControlModifier), x11Ctrl(Qt::Key_K) }
        << "123";
    QTest::newRow("Ctrl+U does not delete to the start")
        << "123" << QList { key(Qt::Key_U, Qt::ControlModifier), x11Ctrl(Qt::Key_U) } << "123";
    QTest::newRow("Ctrl+Insert copies nothing that could be pasted back")
        << "12" << QList { key(Qt::Key_Insert, Qt::ControlModifier), key(Qt::Key_4) } << "124";
    QTest::newRow("Home then a digit inserts at the start")
        << "12" << QList { key(Qt::Key_Home), key(Qt::Key_3) } << "312";
    QTest::newRow("Left then a digit inserts before the last")
        << "12" << QList { key(Qt::Key_Left), key(Qt::Key_3) } << "132";
    QTest::newRow("Shift+Left selects, and a digit replaces the selection")
        << "12" << QList { key(Qt::Key_Left, Qt::ShiftModifier), key(Qt::Key_9) } << "19";
    QTest::newRow("Home then End returns to the end")
        << "12" << QList { key(Qt::Key_Home), key(Qt::Key_End), key(Qt::Key_3) } << "123";
    QTest::newRow("Delete removes the digit after the caret")
        << "12" << QList { key(Qt::Key_Home), key(Qt::Key_Delete) } << "2";
}

void ColourTest::keys()
{
    QFETCH(QString, before);
    QFETCH(QList<KeyStep>, steps);
    QFETCH(QString, after);

    auto form = makeForm();
    form->Text1.setText(before);
    auto& box = control<TextBoxWidget>(form->window(), "Text1");
    for (const KeyStep& step : steps)
        send(box, step);
    QCOMPARE(box.text(), after);
}

void ColourTest::insertionPathsKeepOnlyDigits_data()
{
    QTest::addColumn<Path>("path");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("selectedFrom"); // selected from there to the end; -1 for no selection
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("after");

    for (const NamedPath& named : insertionPaths()) {
        const bool whole = named.replacesWholeText;
        QTest::addRow("mixed text %s keeps its digits", named.name)
            << named.path << "0" << -1 << "1a2" << (whole ? "12" : "012");
        QTest::addRow("no digits %s change nothing", named.name)
            << named.path << "7" << -1 << "x-. "
            << "7";
        QTest::addRow("digits %s are inserted whole", named.name)
            << named.path << "0" << -1 << "345" << (whole ? "345" : "0345");
        if (!named.replacesSelection)
            continue;
        QTest::addRow("no digits %s over a selection leave the text", named.name)
            << named.path << "123" << 0 << "abc"
            << "123";
        QTest::addRow("mixed text %s over a selection replaces it with the digits", named.name)
            << named.path << "123" << 0 << "4x5"
            << "45";
    }
    // Text that begins as the selection does must still replace all of it.
    for (const NamedPath& named : insertionPaths()) {
        if (named.path == Path::Typing || named.path == Path::Paste
            || named.path == Path::ShiftInsert) {
            QTest::addRow(
                "mixed text %s over the end of the text replaces the selection", named.name)
                << named.path << "0123" << 2 << "2x"
                << "012";
        }
    }
}

void ColourTest::insertionPathsKeepOnlyDigits()
{
    QFETCH(Path, path);
    QFETCH(QString, before);
    QFETCH(int, selectedFrom);
    QFETCH(QString, inserted);
    QFETCH(QString, after);

    auto form = makeForm();
    form->Text1.setText(before);
    auto& box = control<TextBoxWidget>(form->window(), "Text1");
    box.setFocus();
    if (selectedFrom >= 0)
        box.setSelection(selectedFrom, static_cast<int>(before.size()) - selectedFrom);
    else
        box.end(false);
    insert(box, path, inserted);
    QCOMPARE(box.text(), after);
}

void ColourTest::middleClickPasteKeepsOnlyDigits()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection())
        QSKIP("this platform has no selection to paste with the middle button");
    auto form = makeForm();
    auto& box = control<TextBoxWidget>(form->window(), "Text1");
    clipboard->setText(QStringLiteral("4b5"), QClipboard::Selection);
    QTest::mouseClick(&box, Qt::MiddleButton, {}, QPoint(box.width() - 2, box.height() / 2));
    QCOMPARE(box.text(), QStringLiteral("045"));
}

void ColourTest::deletingEveryDigitLeavesZero_data()
{
    QTest::addColumn<QString>("how");

    QTest::newRow("Delete of each digit") << "delete each";
    QTest::newRow("Delete of a selection of all") << "delete selection";
    QTest::newRow("cut of a selection of all") << "cut";
}

void ColourTest::deletingEveryDigitLeavesZero()
{
    QFETCH(QString, how);

    auto form = makeForm();
    form->Text2.setText(QStringLiteral("123"));
    auto& box = control<TextBoxWidget>(form->window(), "Text2");
    if (how == "delete each") {
        QTest::keyClick(&box, Qt::Key_Home);
        for (int digit = 0; digit < 3; ++digit)
            QTest::keyClick(&box, Qt::Key_Delete);
    } else {
        box.selectAll();
        if (how == "cut")
            box.cut();
        else
            QTest::keyClick(&box, Qt::Key_Delete);
    }
    QCOMPARE(box.text(), QStringLiteral("0"));
    // The caret stands after the 0, so a digit typed next follows it.
    QCOMPARE(box.cursorPosition(), 1);
    QTest::keyClick(&box, Qt::Key_7);
    QCOMPARE(box.text(), QStringLiteral("07"));
}

void ColourTest::discardedKeyRaisesNoChange()
{
    auto form = makeForm();
    auto& box = control<TextBoxWidget>(form->window(), "Text3");
    QSignalSpy changes(&box, &TextBoxWidget::changed);
    QTest::keyClick(&box, Qt::Key_A);
    QGuiApplication::clipboard()->setText(QStringLiteral("xyz"));
    box.paste();
    QCOMPARE(changes.count(), 0);

    // Emptying the box raises Change twice: once for "", then nested for the "0" written back.
    box.selectAll();
    QTest::keyClick(&box, Qt::Key_Delete);
    QCOMPARE(changes.count(), 2);
}

void ColourTest::button_data()
{
    QTest::addColumn<QString>("red");
    QTest::addColumn<QString>("green");
    QTest::addColumn<QString>("blue");
    QTest::addColumn<QColor>("expected");

    QTest::newRow("255 0 0 is pure red") << "255"
                                         << "0"
                                         << "0" << QColor(255, 0, 0);
    QTest::newRow("300 is taken as 255") << "300"
                                         << "0"
                                         << "0" << QColor(255, 0, 0);
    QTest::newRow("256 is taken as 255") << "0"
                                         << "256"
                                         << "0" << QColor(0, 255, 0);
    QTest::newRow("007 is 7") << "0"
                              << "0"
                              << "007" << QColor(0, 0, 7);
    QTest::newRow("400 digits are 255") << QString(400, u'9') << "0"
                                        << "0" << QColor(255, 0, 0);
    QTest::newRow("400 digits of leading zeros keep their value")
        << QString(399, u'0') + u'1' << "0"
        << "0" << QColor(1, 0, 0);
    QTest::newRow("all zeros paint black") << "0"
                                           << "0"
                                           << "0" << QColor(0, 0, 0);
    QTest::newRow("each component in its own byte") << "12"
                                                    << "34"
                                                    << "56" << QColor(12, 34, 56);
}

void ColourTest::button()
{
    QFETCH(QString, red);
    QFETCH(QString, green);
    QFETCH(QString, blue);
    QFETCH(QColor, expected);

    auto form = makeForm();
    form->Text1.setText(red);
    form->Text2.setText(green);
    form->Text3.setText(blue);
    form->Label4.setCaption(QString());
    QTest::mouseClick(&control<QPushButton>(form->window(), "Command1"), Qt::LeftButton);

    const ColourValue value = expected.red() + 256 * expected.green() + 65536 * expected.blue();
    QCOMPARE(form->Frame2.backColor(), value);
    QCOMPARE(form->state.BackRed, expected.red());
    QCOMPARE(form->state.BackGreen, expected.green());
    QCOMPARE(form->state.BackBlue, expected.blue());
    const QImage panel = control<QGroupBox>(form->window(), "Frame2").grab().toImage();
    QVERIFY(nearColour(panel.pixelColor(panel.width() / 2, panel.height() / 2), expected));
    const QImage banner = control<LabelWidget>(form->window(), "Label4").grab().toImage();
    QCOMPARE(banner.pixelColor(0, 0), expected);
}

void ColourTest::autoChangeReplacesTheButtonsColourAtTheNextTick()
{
    auto form = makeForm({ 0.1f, 0.2f, 0.3f, 0.5f, 0.5f, 0.5f });
    form->Text1.setText(QStringLiteral("255"));
    QTest::mouseClick(&control<QPushButton>(form->window(), "Command1"), Qt::LeftButton);
    QCOMPARE(form->Frame2.backColor(), ColourValue { 255 });

    control<QCheckBox>(form->window(), "Check1").setChecked(true);
    Timer1_Timer(*form);
    QCOMPARE(form->Frame2.backColor(), ComposeColour(127, 127, 127));
}

QTEST_MAIN(ColourTest)
#include "tst_colour.moc"
