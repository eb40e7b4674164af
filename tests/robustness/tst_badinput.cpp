// SPDX-License-Identifier: MIT
#include "animation/tick.h"
#include "filler.h"
#include "formfixture.h"
#include "inputpaths.h"
#include "widgets/labelwidget.h"
#include "widgets/textbox/textboxwidget.h"
#include "window/colourconversion.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace tavendro;
using namespace tavendro::test;

// Feeds odd, oversized and repeated input to a real form and checks that the form still works
// afterwards. Qt Test calls init() before each data row and cleanup() after it, and a slot whose
// name ends in _data fills the table that its namesake fetches from. A test drives input through
// the helpers of inputpaths.h and, where the result is known, compares what the controls hold. It
// then ends with verifyBoxesThenTickAndDraw(), which checks the digit boxes, runs one tick by hand
// and inspects the banner's pixels.
class BadInputTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyKeyCode_data();
    void everyKeyCode();
    void mixedTextThroughEachPath_data();
    void mixedTextThroughEachPath();
    void longDigitStringsThroughTheButton_data();
    void longDigitStringsThroughTheButton();
    void tenMillionCharacterMessage();
    void tenThousandClicksInARow();

private:
    // No box holds a non-digit or nothing, the next tick runs and the banner draws.
    void verifyBoxesThenTickAndDraw();

    // Built by init() and destroyed by cleanup() around each data row, so no row sees the texts or
    // colours that another left.
    std::unique_ptr<Form1> m_form;
};

void BadInputTest::init()
{
    // Start-up text colour (51, 153, 229): never the default background, so glyphs show.
    m_form = makeForm({ 0.2f, 0.6f, 0.9f });
}

void BadInputTest::cleanup()
{
    m_form.reset();
}

// Text4 stays out of the loop, since it takes a message and not just digits. A failed check
// returns from this helper alone, not from the test that called it, so the tests call it as their
// last step.
void BadInputTest::verifyBoxesThenTickAndDraw()
{
    for (int number = 1; number <= 3; ++number) {
        const QString problem = digitStringProblem(box(*m_form, number).text());
        QVERIFY2(
            problem.isEmpty(), qPrintable(QStringLiteral("Text%1 %2").arg(number).arg(problem)));
    }
    Timer1_Timer(*m_form);
    // Read after the tick, so that the banner is compared with the colour the form holds now.
    const FormState& state = m_form->state;
    const QColor textColour(state.ForeRed, state.ForeGreen, state.ForeBlue);
    const QString problem = bannerDrawProblem(*m_form, textColour);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// 256 codes, with and without Ctrl, over a selection or not, make 1024 rows; the 52 ASCII letters
// add 104 more with a control code as their text.
void BadInputTest::everyKeyCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<bool>("x11CtrlText");
    QTest::addColumn<bool>("overSelection");

    for (int code = 0; code <= 255; ++code) {
        for (const bool overSelection : { false, true }) {
            const char* where = overSelection ? " over a selection" : "";
            QTest::addRow("code %d%s", code, where) << code << false << false << overSelection;
            QTest::addRow("code %d with Ctrl%s", code, where)
                << code << true << false << overSelection;
            // isLetter() also accepts Latin-1 letters such as 0xe9, which Ctrl does not turn into
            // a control code, hence the ASCII limit.
            if (QChar(char16_t(code)).isLetter() && code < 0x80)
                QTest::addRow("code %d with Ctrl, sent as its control code%s", code, where)
                    << code << true << true << overSelection;
        }
    }
}

void BadInputTest::everyKeyCode()
{
    QFETCH(int, code);
    QFETCH(bool, ctrl);
    QFETCH(bool, x11CtrlText);
    QFETCH(bool, overSelection);

    // The code picks the box, which spreads the rows over the three digit boxes: '0' is 48 and
    // goes to Text1, '1' to Text2, '2' to Text3. setText() leaves the caret at the end, so code 53
    // gives "1235", or "153" when the "2" is selected.
    TextBoxWidget& edit = box(*m_form, 1 + code % 3);
    edit.setText(QStringLiteral("123"));
    if (overSelection)
        edit.setSelection(1, 1);
    typeCode(edit, code, ctrl ? Qt::ControlModifier : Qt::NoModifier, x11CtrlText);
    if (code == 127 && !ctrl) {
        // Delete types nothing: it deletes, with no key press to discard it.
        QCOMPARE(edit.text(), overSelection ? QStringLiteral("13") : QStringLiteral("123"));
    } else if (!ctrl && code >= '0' && code <= '9') {
        const QString digit { QChar(char16_t(code)) };
        QCOMPARE(edit.text(), overSelection ? "1" + digit + "3" : "123" + digit);
    } else {
        // A discarded key does nothing at all: not even the selection it would replace goes.
        QCOMPARE(edit.text(), QStringLiteral("123"));
        // Backspace, code 8, ends up here as a discarded key, and so do the digits and Delete when
        // Ctrl is held.
        QCOMPARE(edit.selectedText(), overSelection ? QStringLiteral("2") : QString());
    }
    verifyBoxesThenTickAndDraw();
}

void BadInputTest::mixedTextThroughEachPath_data()
{
    QTest::addColumn<Path>("path");
    QTest::addColumn<bool>("replacing");
    QTest::addColumn<QString>("text");

    const QString loneSurrogate(QChar(char16_t(0xd800)));
    // The control-character literal is split after \x1b because a hex escape takes in all the hex
    // digits that follow: joined up, it would read as \x1b3.
    const std::pair<const char*, QString> texts[] = {
        { "digits among letters", QStringLiteral("4a5b6") },
        { "signs, a point and spaces", QStringLiteral(" -12.5e+3 ") },
        { "control characters",
            QStringLiteral("\t1\n2\r\x1b"
                           "3\b\x7f") },
        { "a NUL between digits", QStringLiteral("1") + QChar(u'\0') + QStringLiteral("2") },
        { "digits of other scripts", QStringLiteral("\u0661\u06f4\u0969\uff13\u00b2\u2460") },
        { "an emoji and a lone surrogate",
            QStringLiteral("\U0001f600"
                           "7")
                + loneSurrogate + "8" },
        { "combining marks and right-to-left text", QStringLiteral("5\u0301\u202e6\u05d0") },
        { "no digits at all", QStringLiteral("abc") },
        { "nothing", QString() },
        { "10000 characters, half of them digits", QStringLiteral("1x").repeated(5000) },
    };
    // Ten texts by eight paths, each with and without a selection, make 160 rows.
    for (const NamedPath& named : insertionPaths()) {
        for (const auto& [textName, text] : texts) {
            QTest::addRow("%s %s", textName, named.name) << named.path << false << text;
            QTest::addRow("%s %s over a selection", textName, named.name)
                << named.path << true << text;
        }
    }
}

void BadInputTest::mixedTextThroughEachPath()
{
    QFETCH(Path, path);
    QFETCH(bool, replacing);
    QFETCH(QString, text);

    TextBoxWidget& edit = box(*m_form, 2);
    m_form->Text2.setText(QStringLiteral("90"));
    if (replacing)
        edit.selectAll();
    else
        edit.end(false);
    insert(edit, path, text);
    // No exact text is compared, as the paths differ in what they replace. An emptied box still
    // fails here, as when "abc" pasted over the selected "90" removed it and left nothing.
    verifyBoxesThenTickAndDraw();
}

void BadInputTest::longDigitStringsThroughTheButton_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<int>("component");

    QTest::newRow("1 digit") << "7" << 7;
    QTest::newRow("3 nines") << "999" << 255;
    QTest::newRow("3 digits with a leading zero") << "042" << 42;
    QTest::newRow("4 digits with leading zeros") << "0042" << 42;
    QTest::newRow("4 digits") << "2560" << 255;
    // Twenty nines already exceed a 64-bit integer, so these rows fail if the digits are simply
    // converted. The padded rows show that length alone must not mean 255: eighteen zeros and "42"
    // are still 42.
    for (const int length : { 20, 400, 10'000 }) {
        QTest::addRow("%d nines", length) << QString(length, u'9') << 255;
        QTest::addRow("%d digits, all but two of them leading zeros", length)
            << QString(length - 2, u'0') + "42" << 42;
        QTest::addRow("%d zeros", length) << QString(length, u'0') << 0;
    }
}

void BadInputTest::longDigitStringsThroughTheButton()
{
    QFETCH(QString, digits);
    QFETCH(int, component);

    // The same digits go into all three boxes, so the expected colour is a grey: "042" gives (42,
    // 42, 42). The paste must keep the string whole, leading zeros included.
    for (int number = 1; number <= 3; ++number) {
        TextBoxWidget& edit = box(*m_form, number);
        edit.selectAll();
        pasteFromClipboard(edit, digits);
        QCOMPARE(edit.text(), digits);
    }
    clickButton(*m_form, "Command1");
    const QColor expected(component, component, component);
    QCOMPARE(toQColor(m_form->Frame2.backColor()), expected);
    QCOMPARE(drawnBannerBackground(*m_form), expected);
    verifyBoxesThenTickAndDraw();
}

void BadInputTest::tenMillionCharacterMessage()
{
    // Nine characters repeated 1,111,112 times make 10,000,008, of which the last eight are cut.
    const QString message = filler(10'000'000, u"Tavendro ");
    TextBoxWidget& edit = box(*m_form, 4);
    edit.selectAll();
    pasteFromClipboard(edit, message);
    QCOMPARE(edit.text().size(), message.size());
    // No button is clicked: the label has to follow the box on its own.
    QCOMPARE(control<LabelWidget>(m_form->window(), "Label4").text(), message);
    verifyBoxesThenTickAndDraw();
}

void BadInputTest::tenThousandClicksInARow()
{
    m_form->Text1.setText(QStringLiteral("300"));
    m_form->Text2.setText(QStringLiteral("07"));
    m_form->Text3.setText(QStringLiteral("0255"));
    auto& button = control<QPushButton>(m_form->window(), "Command1");
    QSignalSpy clicks(&button, &QPushButton::clicked);
    for (int click = 0; click < 10'000; ++click)
        QTest::mouseClick(&button, Qt::LeftButton);
    // The texts stay the same, so the colour is checked once, after the last click: 300 is capped
    // to 255, "07" is 7 and "0255" is 255.
    QCOMPARE(clicks.count(), 10'000);
    QCOMPARE(toQColor(m_form->Frame2.backColor()), QColor(255, 7, 255));
    QCOMPARE(drawnBannerBackground(*m_form), QColor(255, 7, 255));
    verifyBoxesThenTickAndDraw();
}

QTEST_MAIN(BadInputTest)
#include "tst_badinput.moc"
