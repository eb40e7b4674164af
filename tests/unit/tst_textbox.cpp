// SPDX-License-Identifier: MIT
#include "filler.h"
#include "inputpaths.h"
#include "widgets/textbox/textboxwidget.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QTextCharFormat>
#include <QTextLayout>
#include <memory>

using namespace tavendro;

namespace {

constexpr qsizetype kShort = 1'000;
constexpr qsizetype kLong = 10'000'000;
// Longer than any window the box lays out of a preedit, and short enough to lay out whole for
// comparison.
constexpr qsizetype kLongPreedit = 20'000;

// One thing a user does to the box. Positions count from the start of the probe text.
struct Step {
    enum Kind { Key, Type, Click, DoubleClick, Drag, Preedit, Commit, Drop, AccessibleInsert } kind;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString text = {};
    int at = 0;
    int to = 0;
};

Step key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return { Step::Key, key, modifiers };
}

Step type(const QString& text)
{
    return { .kind = Step::Type, .text = text };
}

Step pointer(Step::Kind kind, int at, int to = 0)
{
    return { .kind = kind, .at = at, .to = to };
}

Step inputMethod(Step::Kind kind, const QString& text, int at = 0)
{
    return { .kind = kind, .text = text, .at = at };
}

// Just inside the left edge of a character: the caret goes before it.
QPoint pointAt(const TextBoxWidget& box, qsizetype position)
{
    const QRect character = box.characterRect(static_cast<int>(position));
    return { character.left() + 1, character.center().y() };
}

void perform(TextBoxWidget& box, const Step& step, qsizetype base)
{
    switch (step.kind) {
    case Step::Key:
        return test::pressKey(box, step.key, step.modifiers);
    case Step::Type:
        return test::insert(box, test::Path::Typing, step.text);
    case Step::Click:
        return QTest::mouseClick(&box, Qt::LeftButton, {}, pointAt(box, base + step.at));
    case Step::DoubleClick:
        return QTest::mouseDClick(&box, Qt::LeftButton, {}, pointAt(box, base + step.at));
    case Step::Drag:
        QTest::mousePress(&box, Qt::LeftButton, {}, pointAt(box, base + step.at));
        QTest::mouseMove(&box, pointAt(box, base + step.to));
        return QTest::mouseRelease(&box, Qt::LeftButton, {}, pointAt(box, base + step.to));
    case Step::Preedit:
        return test::composeInputMethod(box, step.text);
    case Step::Commit:
        return test::commitInputMethod(box, step.text);
    case Step::Drop:
        return test::dropText(box, step.text, pointAt(box, base + step.at).x());
    case Step::AccessibleInsert:
        return test::insertTextAccessibly(box, static_cast<int>(base + step.at), step.text);
    }
}

// Whether the box drew its text, dark on its light background: more dark pixels than a caret
// alone covers (the frame is lighter).
bool drawsText(TextBoxWidget& box)
{
    const QImage shown = box.grab().toImage();
    int inkPixels = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            inkPixels += qGray(shown.pixel(x, y)) < 100;
    }
    return inkPixels > 2 * shown.height();
}

// Where an input method's cursor sits in a preedit.
enum class PreeditCursor { Start, Middle, End };

int preeditCursor(PreeditCursor where, qsizetype size)
{
    switch (where) {
    case PreeditCursor::Start:
        return 0;
    case PreeditCursor::Middle:
        return static_cast<int>(size / 2);
    case PreeditCursor::End:
        break;
    }
    return static_cast<int>(size);
}

void addPreeditRows()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<PreeditCursor>("where");
    const QString latin = QStringLiteral("Type your message here ");
    const QString mixed = QStringLiteral("d\u00e9j\u00e0 vu \u6f22\u5b57 \U0001F600 words ");
    for (const auto& [script, words] :
        { std::pair { "Latin", latin }, { "mixed scripts", mixed } }) {
        for (const auto& [name, where] : { std::pair { "start", PreeditCursor::Start },
                 { "middle", PreeditCursor::Middle }, { "end", PreeditCursor::End } }) {
            QTest::newRow(qPrintable(QStringLiteral("%1, cursor at its %2").arg(script, name)))
                << QString(words) << where;
        }
    }
}

} // namespace

Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(PreeditCursor)

class TextBoxTest : public QObject {
    Q_OBJECT

private slots:
    void editingAtAnyLength_data();
    void editingAtAnyLength();
    void contextMenuAtAnyLength_data();
    void contextMenuAtAnyLength();
    void costDoesNotGrowWithLength_data();
    void costDoesNotGrowWithLength();
    void preeditCostDoesNotGrowWithLength_data() { addPreeditRows(); }
    void preeditCostDoesNotGrowWithLength();
    void longPreeditKeepsItsOffsets_data() { addPreeditRows(); }
    void longPreeditKeepsItsOffsets();
    void takesTheLineEditPalette_data();
    void takesTheLineEditPalette();
    void takesTheThemesLineEditPalette();
};

void TextBoxTest::editingAtAnyLength_data()
{
    QTest::addColumn<QString>("probe");
    QTest::addColumn<bool>("atStart"); // the probe opens the text and the caret starts at 0
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("selected");

    const QString probe = QStringLiteral("alpha beta gamma");
    const auto shift = Qt::ShiftModifier;
    const auto ctrl = Qt::ControlModifier;
    QTest::newRow("typing inserts at the caret")
        << probe << false << QList { type("xy") } << "alpha beta gammaxy" << 18 << "";
    QTest::newRow("Backspace removes the character before the caret")
        << probe << false << QList { key(Qt::Key_Backspace) } << "alpha beta gamm" << 15 << "";
    QTest::newRow("Left then Delete removes the last character")
        << probe << false << QList { key(Qt::Key_Left), key(Qt::Key_Delete) } << "alpha beta gamm"
        << 15 << "";
    QTest::newRow("Shift+Left selects the character before the caret")
        << probe << false << QList { key(Qt::Key_Left, shift) } << probe << 15 << "a";
    QTest::newRow("Ctrl+Left steps to the start of the word")
        << probe << false << QList { key(Qt::Key_Left, ctrl), key(Qt::Key_Left, ctrl) } << probe
        << 6 << "";
    QTest::newRow("Ctrl+Shift+Left selects the word before the caret")
        << probe << false << QList { key(Qt::Key_Left, ctrl | shift) } << probe << 11 << "gamma";
    QTest::newRow("Ctrl+Right steps to the start of the next word")
        << probe << true << QList { key(Qt::Key_Right, ctrl) } << probe << 6 << "";
    QTest::newRow("Home then typing inserts at the start")
        << probe << true << QList { key(Qt::Key_End), key(Qt::Key_Home), type("x") }
        << "xalpha beta gamma" << 1 << "";
    QTest::newRow("a click puts the caret before the character clicked")
        << probe << false << QList { pointer(Step::Click, 6), type("x") } << "alpha xbeta gamma"
        << 7 << "";
    QTest::newRow("a double click selects the word")
        << probe << false << QList { pointer(Step::DoubleClick, 7) } << probe << 10 << "beta";
    QTest::newRow("a drag selects what it passes over")
        << probe << false << QList { pointer(Step::Drag, 0, 5) } << probe << 5 << "alpha";
    QTest::newRow("cut and paste move a word")
        << probe << false
        << QList { key(Qt::Key_Left, ctrl | shift), key(Qt::Key_X, ctrl), key(Qt::Key_Left, ctrl),
               key(Qt::Key_V, ctrl) }
        << "alpha gammabeta " << 11 << "";
    QTest::newRow("undo takes back typing, redo brings it again")
        << probe << false
        << QList { type("xy"), key(Qt::Key_Z, ctrl), key(Qt::Key_Z, ctrl | shift) }
        << "alpha beta gammaxy" << 18 << "";
    QTest::newRow("undo takes back the last paste only")
        << probe << false
        << QList { key(Qt::Key_Left, ctrl | shift), key(Qt::Key_C, ctrl), key(Qt::Key_V, ctrl),
               key(Qt::Key_V, ctrl), key(Qt::Key_Z, ctrl) }
        << probe << 16 << "";
    QTest::newRow("an input method's preedit leaves the text, its commit inserts")
        << probe << false
        << QList { inputMethod(Step::Preedit, QStringLiteral("ka")),
               inputMethod(Step::Commit, QStringLiteral("\u304b")) }
        << "alpha beta gamma\u304b" << 17 << "";
    QTest::newRow("a drop inserts where it lands")
        << probe << false << QList { inputMethod(Step::Drop, QStringLiteral("new ")) }
        << "new alpha beta gamma" << 4 << "";
    QTest::newRow("a screen reader's insertion lands at its offset, the caret at the end")
        << probe << false
        << QList { inputMethod(Step::AccessibleInsert, QStringLiteral("new "), 6) }
        << "alpha new beta gamma" << 20 << "";
    QTest::newRow("right-to-left text: typing and Backspace at its end")
        << QStringLiteral("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd") << false
        << QList { type(QStringLiteral("\u05d0")), key(Qt::Key_Backspace), key(Qt::Key_Backspace) }
        << QStringLiteral("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc") << 8 << "";
    // Qt's syllable rules for Thai and Indic text reach the neutral characters after it, and
    // would stop the caret between the two halves of an emoji there.
    QTest::newRow("Left and typing after Thai leave an emoji whole")
        << QStringLiteral("word \u0e01@\U0001F600") << false
        << QList { key(Qt::Key_Left), type(QStringLiteral("Z")) }
        << QStringLiteral("word \u0e01@Z\U0001F600") << 8 << "";
    QTest::newRow("Right steps over an emoji after Devanagari")
        << QStringLiteral("\u0915 \U0001F600 word") << true
        << QList { key(Qt::Key_Right), key(Qt::Key_Right), key(Qt::Key_Right), type("Z") }
        << QStringLiteral("\u0915 \U0001F600Z word") << 5 << "";
    QTest::newRow("Delete removes an emoji before Thai whole")
        << QStringLiteral("\U0001F600\u0e01\U0001F600 word") << true
        << QList { key(Qt::Key_Delete) } << QStringLiteral("\u0e01\U0001F600 word") << 0 << "";
    QTest::newRow("Backspace removes an emoji after Thai whole")
        << QStringLiteral("word \u0e01\U0001F600") << false << QList { key(Qt::Key_Backspace) }
        << QStringLiteral("word \u0e01") << 6 << "";
    QTest::newRow("Shift+Left selects an emoji with its skin tone after Thai")
        << QStringLiteral("word \u0e01\U0001F44D\U0001F3FD") << false
        << QList { key(Qt::Key_Left, shift) } << QStringLiteral("word \u0e01\U0001F44D\U0001F3FD")
        << 6 << QStringLiteral("\U0001F44D\U0001F3FD");
}

void TextBoxTest::editingAtAnyLength()
{
    QFETCH(QString, probe);
    QFETCH(bool, atStart);
    QFETCH(QList<Step>, steps);
    QFETCH(QString, after);
    QFETCH(int, cursor);
    QFETCH(QString, selected);

    for (const qsizetype length : { qsizetype { 0 }, kLong }) {
        // In the long text the probe ends it, after a space, or opens it, before one.
        const QString rest = length ? test::filler(length) : QString();
        const QString space = length ? QStringLiteral(" ") : QString();
        const QString before = atStart ? probe + space + rest : rest + space + probe;
        const qsizetype base = atStart ? 0 : before.size() - probe.size();
        const auto box = test::shownTextBox(before);
        box->setCursorPosition(static_cast<int>(atStart ? 0 : before.size()));
        QGuiApplication::clipboard()->clear();
        for (const Step& step : steps)
            perform(*box, step, base);
        const QString expected = atStart ? after + space + rest : rest + space + after;
        const QByteArray where = length ? "in the long text" : "alone";
        QVERIFY2(box->text() == expected, where);
        QCOMPARE(box->cursorPosition() - base, cursor);
        QCOMPARE(box->selectedText(), selected);
        QVERIFY2(drawsText(*box), where);
    }
}

void TextBoxTest::contextMenuAtAnyLength_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("clipboard");

    // Over "alpha beta gamma" with "beta" selected and "pasted" on the clipboard.
    QTest::newRow("Undo waits for an edit") << "Undo" << false << "alpha beta gamma"
                                            << "pasted";
    QTest::newRow("Redo waits for an undo") << "Redo" << false << "alpha beta gamma"
                                            << "pasted";
    QTest::newRow("Cut") << "Cut" << true << "alpha  gamma"
                         << "beta";
    QTest::newRow("Copy") << "Copy" << true << "alpha beta gamma"
                          << "beta";
    QTest::newRow("Paste") << "Paste" << true << "alpha pasted gamma"
                           << "pasted";
    QTest::newRow("Delete") << "Delete" << true << "alpha  gamma"
                            << "pasted";
    QTest::newRow("Select All, then Delete empties the box") << "Select All" << true << ""
                                                             << "pasted";
}

void TextBoxTest::contextMenuAtAnyLength()
{
    QFETCH(QString, action);
    QFETCH(bool, enabled);
    QFETCH(QString, after);
    QFETCH(QString, clipboard);

    const QString probe = QStringLiteral("alpha beta gamma");
    for (const qsizetype length : { qsizetype { 0 }, kLong }) {
        const QString rest = length ? test::filler(length) + u' ' : QString();
        const auto box = test::shownTextBox(rest + probe);
        box->setSelection(static_cast<int>(rest.size() + 6), 4);
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
        QContextMenuEvent event(
            QContextMenuEvent::Mouse, box->rect().center(), box->mapToGlobal(box->rect().center()));
        QCoreApplication::sendEvent(box.get(), &event);
        auto* menu = box->findChild<QMenu*>();
        QVERIFY(menu);
        QAction* found = nullptr;
        for (QAction* each : menu->actions()) {
            if (each->text().section(u'\t', 0, 0).remove(u'&') == action)
                found = each;
        }
        QVERIFY2(found, qPrintable(action));
        QCOMPARE(found->isEnabled(), enabled);
        if (enabled)
            found->trigger();
        if (action == "Select All")
            QTest::keyClick(box.get(), Qt::Key_Delete);
        const QString expected = action == "Select All" ? after : rest + after;
        QVERIFY2(box->text() == expected, length ? "in the long text" : "alone");
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
        menu->close();
    }
}

void TextBoxTest::costDoesNotGrowWithLength_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<bool>("atStart");
    QTest::addColumn<bool>("laysOut"); // whether the steps must lay out anything at all

    QTest::newRow("a repaint") << QList<Step> {} << false << false;
    QTest::newRow("a key typed at the end") << QList { type("x") } << false << true;
    QTest::newRow("a key typed at the start") << QList { type("x") } << true << true;
    QTest::newRow("Backspace at the end") << QList { key(Qt::Key_Backspace) } << false << true;
    QTest::newRow("Delete at the start") << QList { key(Qt::Key_Delete) } << true << true;
    QTest::newRow("Home from the end") << QList { key(Qt::Key_Home) } << false << true;
    QTest::newRow("End from the start") << QList { key(Qt::Key_End) } << true << true;
    QTest::newRow("a word step") << QList { key(Qt::Key_Left, Qt::ControlModifier) } << false
                                 << false;
    QTest::newRow("an input method's preedit")
        << QList { inputMethod(Step::Preedit, QStringLiteral("ka")) } << false << true;
}

void TextBoxTest::costDoesNotGrowWithLength()
{
    QFETCH(QList<Step>, steps);
    QFETCH(bool, atStart);
    QFETCH(bool, laysOut);

    qsizetype cost[2] = {};
    const qsizetype lengths[2] = { kShort, kLong };
    for (int i = 0; i < 2; ++i) {
        const auto box = test::shownTextBox(test::filler(lengths[i]));
        box->setCursorPosition(atStart ? 0 : static_cast<int>(lengths[i]));
        box->grab(); // the first paint lays out what shows
        const qsizetype before = box->charactersLaidOut();
        for (const Step& step : steps)
            perform(*box, step, 0);
        box->grab();
        cost[i] = box->charactersLaidOut() - before;
    }
    if (laysOut)
        QVERIFY2(cost[0] > 0, "the steps laid out nothing, so they measure nothing");
    else
        QCOMPARE(cost[0], 0);
    QVERIFY2(cost[1] <= cost[0] * 3 / 2,
        qPrintable(QStringLiteral("%1 characters laid out at %2, %3 at %4")
                .arg(cost[1])
                .arg(kLong)
                .arg(cost[0])
                .arg(kShort)));
}

void TextBoxTest::preeditCostDoesNotGrowWithLength()
{
    // A composition costs what shows of it: a hundred times the preedit lays out as much.
    QFETCH(QString, words);
    QFETCH(PreeditCursor, where);
    qsizetype cost[2] = {};
    const qsizetype lengths[2] = { 10'000, 1'000'000 };
    for (int i = 0; i < 2; ++i) {
        const auto box = test::shownTextBox(test::filler(kShort));
        box->setFocus();
        box->grab();
        const qsizetype before = box->charactersLaidOut();
        const QString preedit = test::filler(lengths[i], words);
        QInputMethodEvent compose(
            preedit, { { QInputMethodEvent::Cursor, preeditCursor(where, preedit.size()), 1 } });
        QCoreApplication::sendEvent(box.get(), &compose);
        box->grab();
        cost[i] = box->charactersLaidOut() - before;
        QCOMPARE(box->preeditText().size(), preedit.size());
        // The input method's empty preedit, as Escape leaves it, clears the composition.
        QInputMethodEvent cancel(QString(), {});
        QCoreApplication::sendEvent(box.get(), &cancel);
        QVERIFY(box->preeditText().isEmpty());
        QVERIFY(drawsText(*box));
    }
    QVERIFY2(cost[0] > 0, "the preedit laid out nothing, so it measures nothing");
    QVERIFY2(cost[1] <= cost[0] * 3 / 2,
        qPrintable(QStringLiteral("%1 characters laid out for a preedit of %2, %3 for %4")
                .arg(cost[1])
                .arg(lengths[1])
                .arg(cost[0])
                .arg(lengths[0])));
}

void TextBoxTest::longPreeditKeepsItsOffsets()
{
    // The caret, a click and the input method's formats land on the same characters of a long
    // preedit as in the whole of it laid out at once: offsets count in the whole preedit, and x
    // from the caret.
    QFETCH(QString, words);
    QFETCH(PreeditCursor, where);
    const QFont font(QStringLiteral("DejaVu Sans"), 10);
    constexpr int viewWidth = 300;
    const QString before = QStringLiteral("alpha beta ");
    TextBoxControl text;
    text.setText(before);
    Preedit preedit;
    preedit.text = test::filler(kLongPreedit, words);
    preedit.cursor = preeditCursor(where, preedit.text.size());
    // A highlighted segment beside the cursor, as an input method marks what it converts.
    const int segment
        = static_cast<int>(std::clamp<qsizetype>(preedit.cursor - 3, 0, preedit.text.size() - 6));
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    QTextCharFormat highlight;
    highlight.setBackground(QColor(255, 0, 0));
    preedit.formats
        = { { 0, static_cast<int>(preedit.text.size()), underline }, { segment, 6, highlight } };
    TextBoxLayout layout;
    layout.setFont(font);
    layout.setViewWidth(viewWidth);
    layout.arrange(text, preedit);
    QVERIFY2(layout.charactersLaidOut() < preedit.text.size() / 4,
        qPrintable(QStringLiteral("%1 characters laid out").arg(layout.charactersLaidOut())));

    QTextLayout whole(before, font);
    QTextOption option;
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    whole.setTextOption(option);
    const int start = static_cast<int>(before.size());
    whole.setPreeditArea(start, preedit.text);
    whole.beginLayout();
    const QTextLine line = whole.createLine();
    whole.endLayout();
    const int caret = layout.caretViewX();
    QVERIFY2(caret >= 0 && caret < viewWidth, qPrintable(QString::number(caret)));
    // x in the view to x in the whole line, to within the caret's rounding to whole pixels.
    const qreal wholeCaret = line.cursorToX(start + preedit.cursor);
    const auto wholeX = [&](qreal viewX) { return wholeCaret + viewX - caret; };
    for (const int x :
        { 1, viewWidth / 4, caret, viewWidth / 2, viewWidth * 3 / 4, viewWidth - 2 }) {
        const int expected = line.xToCursor(wholeX(x)) - start;
        const int offset = layout.preeditOffsetAt(x);
        const QByteArray at = "at x " + QByteArray::number(x) + ": " + QByteArray::number(offset)
            + " for " + QByteArray::number(expected);
        if (expected < 0 || expected > preedit.text.size())
            QVERIFY2(offset == -1, at);
        else if (x == caret)
            QVERIFY2(offset == preedit.cursor, at);
        else
            QVERIFY2(std::abs(offset - expected) <= 1, at);
    }

    // The highlighted segment is painted where the whole line has it.
    QImage image(viewWidth, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        layout.draw(painter, {}, 0, 0, {}, image.rect());
    }
    int left = viewWidth;
    int right = -1;
    for (int x = 0; x < viewWidth; ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) == qRgb(255, 0, 0)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    // Where the segment leaves the view, it is painted to the edge.
    const auto inView = [&](int offset) {
        return std::clamp<qreal>(line.cursorToX(start + offset) - wholeCaret + caret, 0, viewWidth);
    };
    const qreal segmentLeft = inView(segment);
    const qreal segmentRight = inView(segment + 6);
    const QByteArray painted = "painted over x " + QByteArray::number(left) + ".."
        + QByteArray::number(right) + ", the whole line's over " + QByteArray::number(segmentLeft)
        + ".." + QByteArray::number(segmentRight);
    QVERIFY2(std::abs(left - segmentLeft) <= 2 && std::abs(right + 1 - segmentRight) <= 2, painted);
}

namespace {

// The first colour a line edit and a box in the same parent show differently, or nothing.
QByteArray paletteDifference(const QWidget& lineEdit, const QWidget& box)
{
    for (const auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto colourRole = QPalette::ColorRole(role);
            const QColor expected = lineEdit.palette().color(group, colourRole);
            const QColor got = box.palette().color(group, colourRole);
            if (got != expected) {
                return "group " + QByteArray::number(group) + " role " + QByteArray::number(role)
                    + ": line edit " + expected.name().toLatin1() + ", box "
                    + got.name().toLatin1();
            }
        }
    }
    return {};
}

QPalette lineEditScheme(bool dark)
{
    // As GTK's theme gives line edits: a base of their own, unlike the window's.
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Base, dark ? QColor(53, 53, 53) : QColor(246, 245, 244));
    palette.setColor(QPalette::Text, dark ? QColor(238, 238, 236) : QColor(46, 52, 54));
    palette.setColor(QPalette::Highlight, QColor(53, 132, 228));
    return palette;
}

} // namespace

void TextBoxTest::takesTheLineEditPalette_data()
{
    // true: the program's own palette for the scheme, as where the theme's stays light, set and
    // then reset; false: the theme's own palettes for each scheme.
    QTest::addColumn<bool>("programPalette");
    QTest::newRow("the theme's palettes") << false;
    QTest::newRow("the program's palette, set and reset") << true;
}

void TextBoxTest::takesTheLineEditPalette()
{
    QFETCH(bool, programPalette);
    // A theme that gives line edits a palette of their own, as GTK's does, through the same
    // call Qt makes for it.
    const QPalette light = QApplication::palette();
    QApplication::setPalette(lineEditScheme(false), "QLineEdit");
    QWidget parent;
    auto* lineEdit = new QLineEdit(&parent);
    auto* box = new TextBoxWidget(&parent);
    parent.show(); // a widget takes its class's palette once polished
    QVERIFY2(paletteDifference(*lineEdit, *box).isEmpty(), paletteDifference(*lineEdit, *box));
    QCOMPARE(box->palette().color(QPalette::Base), QColor(246, 245, 244));

    // The parent's own colours go over it, as over a line edit's.
    QPalette own = parent.palette();
    own.setColor(QPalette::Highlight, Qt::darkGreen);
    parent.setPalette(own);
    QVERIFY2(paletteDifference(*lineEdit, *box).isEmpty(), paletteDifference(*lineEdit, *box));
    QCOMPARE(box->palette().color(QPalette::Highlight), QColor(Qt::darkGreen));
    parent.setPalette(QPalette());

    // Switches to dark and back, as Qt carries them out: the application's palette, which drops
    // the class palettes, then the theme's class palettes again, which reach only their classes
    // (none while the program's own palette is set). The window shows each scheme in between.
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(50, 50, 50));
    dark.setColor(QPalette::Base, QColor(36, 36, 36));
    for (int round = 0; round < 2; ++round) {
        QApplication::setPalette(dark);
        if (!programPalette)
            QApplication::setPalette(lineEditScheme(true), "QLineEdit");
        const QColor darkBase = programPalette ? QColor(36, 36, 36) : QColor(53, 53, 53);
        QTRY_COMPARE(lineEdit->palette().color(QPalette::Base), darkBase);
        QTRY_VERIFY2(
            paletteDifference(*lineEdit, *box).isEmpty(), paletteDifference(*lineEdit, *box));

        QApplication::setPalette(programPalette ? QPalette() : light);
        QApplication::setPalette(lineEditScheme(false), "QLineEdit");
        QTRY_COMPARE(lineEdit->palette().color(QPalette::Base), QColor(246, 245, 244));
        QTRY_VERIFY2(
            paletteDifference(*lineEdit, *box).isEmpty(), paletteDifference(*lineEdit, *box));
    }

    QApplication::setPalette(QPalette());
}

void TextBoxTest::takesTheThemesLineEditPalette()
{
    // The platform theme's own, where it has one for line edits (GTK's: run with
    // QT_QPA_PLATFORMTHEME=gtk3 on an X server).
    if (QApplication::palette("QLineEdit") == QApplication::palette())
        QSKIP("the platform theme gives line edits no palette of their own");
    QWidget parent;
    auto* lineEdit = new QLineEdit(&parent);
    auto* box = new TextBoxWidget(&parent);
    parent.show(); // a widget takes its class's palette once polished
    QVERIFY2(paletteDifference(*lineEdit, *box).isEmpty(), paletteDifference(*lineEdit, *box));
}

QTEST_MAIN(TextBoxTest)
#include "tst_textbox.moc"
