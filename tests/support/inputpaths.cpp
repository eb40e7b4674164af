// SPDX-License-Identifier: MIT
#include "inputpaths.h"

#include "formfixture.h"
#include "widgets/labelwidget.h"
#include "widgets/textbox/textboxwidget.h"
#include "window/buildwindow.h"
#include "window/form1.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

namespace tavendro::test {

// Simulates user input on the real widgets and reads back what they hold and draw. The input
// helpers build key, clipboard, drag, input method or accessibility requests and deliver them
// synchronously, so the result can be checked as soon as they return. insert() maps a Path to one
// of these helpers, and insertionPaths() lists the paths for table tests. The checks at the end
// return a description of the problem, or an empty string, and judge the banner by the pixels of a
// grabbed image.
std::unique_ptr<TextBoxWidget> shownTextBox(const QString& text)
{
    auto box = std::make_unique<TextBoxWidget>();
    box->resize(300, 30);
    box->setText(text);
    box->show();
    return box;
}

namespace {

struct KeyAndText {
    Qt::Key key;
    QString text;
};

// The key a keyboard reports with each code: Ctrl+letter for most control codes, the Latin-1
// key for printable codes (Qt names letters by their upper case).
Qt::Key keyOf(int code)
{
    switch (code) {
    case 8:
        return Qt::Key_Backspace;
    case 9:
        return Qt::Key_Tab;
    case 10:
        return Qt::Key_Enter;
    case 13:
        return Qt::Key_Return;
    case 27:
        return Qt::Key_Escape;
    case 127:
        return Qt::Key_Delete;
    // Ctrl+@ is the combination that yields NUL.
    case 0:
        return Qt::Key_At;
    default:
        break;
    }
    // Codes 1 to 26 are Ctrl+A to Ctrl+Z, so 3 gives Key_C. Codes 28 to 31 continue from Key_At:
    // 28 is 0x40 + 0x1c = 0x5c, the backslash. The codes with keys of their own, such as 27, have
    // returned above.
    if (code < 0x20)
        return code <= 26 ? Qt::Key(Qt::Key_A + code - 1) : Qt::Key(Qt::Key_At + code);
    if (code >= 0x80 && code < 0xa0)
        return Qt::Key_unknown;
    // The division sign and the y with diaeresis have Qt keys under their own codes; neither has
    // an upper case within Latin-1.
    if (code == 0xf7 || code == 0xff)
        return Qt::Key(code);
    const char16_t upper = QChar(char16_t(code)).toUpper().unicode();
    // 'a' (97) becomes 65, Key_A, and 0xe9 becomes 0xc9. The micro sign 0xb5 has its upper case at
    // U+039C, outside Latin-1, so it keeps its own code.
    return Qt::Key(upper <= 0xff ? upper : code);
}

// Without x11CtrlText the text is the plain character even when Ctrl is held: code 118 with Ctrl
// gives Key_V and "v". With it the text is the control code, 0x56 - 0x41 + 1 = 22.
KeyAndText keyAndText(int code, Qt::KeyboardModifiers modifiers, bool x11CtrlText)
{
    const Qt::Key key = keyOf(code);
    if (x11CtrlText && (modifiers & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return { key, QString(QChar(char16_t(key - Qt::Key_A + 1))) };
    return { key, QString(QChar(char16_t(code))) };
}

// Every character of text typed in turn; codes beyond Latin-1 come as a key Qt cannot name.
void typeEach(TextBoxWidget& box, const QString& text)
{
    // Goes by UTF-16 units, so an emoji arrives as two key presses, one for each surrogate.
    for (const QChar c : text) {
        if (c.unicode() <= 0xff) {
            typeCode(box, c.unicode(), Qt::NoModifier);
            continue;
        }
        QTest::sendKeyEvent(QTest::Press, &box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, &box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The flags are replacesWholeText, then replacesSelection. A drop and an accessible insertion
// bring their own position, so they leave a selection in place. The array has static storage,
// which keeps the span from insertionPaths() valid.
constexpr NamedPath kInsertionPaths[] = {
    { "typed", Path::Typing, false, true },
    { "pasted", Path::Paste, false, true },
    { "pasted with Shift+Insert", Path::ShiftInsert, false, true },
    { "dropped", Path::Drop, false, false },
    { "committed by an input method", Path::InputMethod, false, true },
    { "set by accessibility", Path::AccessibleSetText, true, true },
    { "inserted by accessibility", Path::AccessibleInsert, false, false },
    { "replacing all by accessibility", Path::AccessibleReplace, true, true },
};

// The largest difference in one channel, not the sum, with alpha ignored: (10, 20, 30) and (15,
// 18, 60) are 30 apart.
int colourDistance(QRgb a, QRgb b)
{
    return std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
        std::abs(qBlue(a) - qBlue(b)) });
}

// A pixel of the text's own colour. Antialiasing mixes the text colour into the background by
// the share of the pixel a glyph covers, and a thin glyph may cover none whole: so a pixel of the
// text lies on the way from the background to the text colour, more than half way along, give or
// take the blend's rounding. A pixel of any other colour strays from that way.
bool isTextPixel(QRgb pixel, QRgb text, QRgb background)
{
    constexpr int kRounding = 8;
    constexpr double kLeastCover = 0.5;
    const std::array<int, 3> drawn { qRed(pixel), qGreen(pixel), qBlue(pixel) };
    const std::array<int, 3> pen { qRed(text), qGreen(text), qBlue(text) };
    const std::array<int, 3> ground { qRed(background), qGreen(background), qBlue(background) };
    // The share covered, read where text and background differ most.
    std::size_t widest = 0;
    // The widest channel loses least to rounding when it is divided below. For text (51, 153, 229)
    // on black that is blue.
    for (std::size_t c = 1; c < 3; ++c) {
        if (std::abs(pen[c] - ground[c]) > std::abs(pen[widest] - ground[widest]))
            widest = c;
    }
    // No difference in the widest channel means none in the others, so the two colours are equal
    // and the division below would be by zero.
    if (pen[widest] == ground[widest])
        return colourDistance(pixel, text) <= kRounding;
    const double cover
        = double(drawn[widest] - ground[widest]) / double(pen[widest] - ground[widest]);
    if (cover < kLeastCover)
        return false;
    // The share read from one channel must explain the other two. With text (51, 153, 229) on
    // black, pixel (26, 77, 115) has a cover of 115 / 229, about 0.502, which predicts red 25.6
    // and green 76.8, so it passes. Pixel (80, 77, 115) has the same cover, but its red is 54 off.
    for (std::size_t c = 0; c < 3; ++c) {
        if (std::abs(drawn[c] - (ground[c] + cover * (pen[c] - ground[c]))) > kRounding)
            return false;
    }
    return true;
}

struct Ink {
    bool anyBackground = false;
    bool anyText = false;
    QRgb strongest; // the pixel least like the background, to name what was drawn
};

// The strongest pixel starts as the background itself, at distance zero, so the first pixel that
// differs takes its place; on a tie the earlier one stays. The background must match exactly,
// while text pixels get the tolerance of isTextPixel().
Ink inkOf(const QImage& shown, QRgb text, QRgb background)
{
    Ink ink { .strongest = background };
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb pixel = shown.pixel(x, y);
            ink.anyBackground |= pixel == background;
            ink.anyText |= isTextPixel(pixel, text, background);
            if (colourDistance(pixel, background) > colourDistance(ink.strongest, background))
                ink.strongest = pixel;
        }
    }
    return ink;
}

// qFatal() ends the program, so callers get a usable reference and need no check of their own.
QAccessibleEditableTextInterface& editableText(TextBoxWidget& box)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box);
    if (!accessible || !accessible->editableTextInterface())
        qFatal("%s offers no editable text to accessibility", qPrintable(box.objectName()));
    return *accessible->editableTextInterface();
}

} // namespace

// Press and release go straight to the widget with the same key and text, whichever widget has the
// focus.
void typeCode(QWidget& widget, int code, Qt::KeyboardModifiers modifiers, bool x11CtrlText)
{
    const auto [key, text] = keyAndText(code, modifiers, x11CtrlText);
    QTest::sendKeyEvent(QTest::Press, &widget, key, text, modifiers);
    QTest::sendKeyEvent(QTest::Release, &widget, key, text, modifiers);
}

void pressKey(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(&widget, key, modifiers);
}

// Overwrites the application's clipboard and leaves the text there afterwards.
void pasteFromClipboard(TextBoxWidget& box, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    box.paste();
}

// Takes the route through the box's key handling, where pasteFromClipboard() calls paste()
// directly.
void pasteWithShiftInsert(TextBoxWidget& box, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(&box, Qt::Key_Insert, Qt::ShiftModifier);
}

// Qt passes the move and the drop on to the widget that accepted the enter, so the enter has to
// come first. The events only point to data, which may live on the stack because sendEvent()
// returns after they are handled. The x coordinate decides where in the text the drop lands.
void dropText(TextBoxWidget& box, const QString& text, int x)
{
    QMimeData data;
    data.setText(text);
    const QPointF at(x, box.height() / 2);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&box, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&box, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&box, &drop);
}

// replaceFrom counts from the caret, so a negative value reaches back: with the caret after "90",
// -2 and 2 remove both digits before the commit goes in.
void commitInputMethod(
    TextBoxWidget& box, const QString& commit, int replaceFrom, int replaceLength)
{
    QInputMethodEvent event;
    event.setCommitString(commit, replaceFrom, replaceLength);
    QCoreApplication::sendEvent(&box, &event);
}

// Preedit text is shown while composing but is not part of the box's text() until it is committed.
// The attribute puts the caret after its last character; the length of 1 makes that caret visible.
void composeInputMethod(TextBoxWidget& box, const QString& preedit)
{
    const QList<QInputMethodEvent::Attribute> caret {
        { QInputMethodEvent::Cursor, static_cast<int>(preedit.size()), 1 },
    };
    QInputMethodEvent event(preedit, caret);
    QCoreApplication::sendEvent(&box, &event);
}

void setTextAccessibly(TextBoxWidget& box, const QString& text)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box);
    if (!accessible)
        qFatal("%s has no accessible interface", qPrintable(box.objectName()));
    accessible->setText(QAccessible::Value, text);
}

void insertTextAccessibly(TextBoxWidget& box, int offset, const QString& text)
{
    editableText(box).insertText(offset, text);
}

void replaceTextAccessibly(TextBoxWidget& box, int start, int end, const QString& text)
{
    editableText(box).replaceText(start, end, text);
}

void deleteTextAccessibly(TextBoxWidget& box, int start, int end)
{
    editableText(box).deleteText(start, end);
}

std::span<const NamedPath> insertionPaths()
{
    return kInsertionPaths;
}

void insert(TextBoxWidget& box, Path path, const QString& text)
{
    // Taken before the edit: it serves as the offset after the last character, the end of the
    // range to replace and the length an input method commit reaches back.
    const auto whole = static_cast<int>(box.text().size());
    switch (path) {
    case Path::Typing:
        return typeEach(box, text);
    case Path::Paste:
        return pasteFromClipboard(box, text);
    case Path::ShiftInsert:
        return pasteWithShiftInsert(box, text);
    case Path::Drop:
        // Two pixels inside the right edge, which is past the end of a short text, so the drop is
        // appended.
        return dropText(box, text, box.width() - 2);
    case Path::InputMethod:
        // Over a selection, the commit replaces the whole text before the caret at its end.
        return box.hasSelectedText() ? commitInputMethod(box, text, -whole, whole)
                                     : commitInputMethod(box, text);
    case Path::AccessibleSetText:
        return setTextAccessibly(box, text);
    case Path::AccessibleInsert:
        return insertTextAccessibly(box, whole, text);
    case Path::AccessibleReplace:
        return replaceTextAccessibly(box, 0, whole, text);
    }
}

TextBoxWidget& box(Form1& form, int number)
{
    return control<TextBoxWidget>(form.window(), "Text" + std::to_string(number));
}

void clickButton(Form1& form, const char* name)
{
    control<QAbstractButton>(form.window(), name).click();
}

// Compares with '0' to '9' because QChar::isDigit() also accepts digits of other scripts. Only the
// first offender is named, by its UTF-16 index: "4a5" gives "holds U+0061 at 1".
QString digitStringProblem(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("is empty");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return QStringLiteral("holds U+%1 at %2").arg(int(c), 4, 16, QChar(u'0')).arg(i);
    }
    return {};
}

// Expects digits only. More than three significant digits return 255 before any conversion, so no
// length can overflow toInt(). "0042" gives 42, "300" is capped to 255, and "000" has no
// significant digits left and gives 0.
int expectedComponent(const QString& digits)
{
    qsizetype first = 0;
    while (first < digits.size() && digits[first] == u'0')
        ++first;
    const QStringView significant = QStringView(digits).sliced(first);
    if (significant.size() > 3)
        return 255;
    return std::min(significant.isEmpty() ? 0 : significant.toInt(), 255);
}

// The caption is put back before returning, so that callers can go on to check the banner's text.
QColor drawnBannerBackground(Form1& form)
{
    auto& banner = control<LabelWidget>(form.window(), "Label4");
    const QString caption = banner.text();
    banner.setCaption(QString());
    const QImage shown = banner.grab().toImage();
    banner.setCaption(caption);
    return shown.pixelColor(0, 0);
}

QString bannerDrawProblem(Form1& form, const QColor& textColour)
{
    auto& banner = control<LabelWidget>(form.window(), "Label4");
    // Grabbed with its caption, before drawnBannerBackground() blanks it for a second grab.
    const QImage shown = banner.grab().toImage();
    // The grab is in device pixels: a 300 by 100 banner at a ratio of 2 gives 600 by 200.
    if (shown.size() != banner.size() * banner.devicePixelRatio())
        return QStringLiteral("grabbed %1x%2").arg(shown.width()).arg(shown.height());
    const Ink ink = inkOf(shown, textColour.rgb(), drawnBannerBackground(form).rgb());
    if (!ink.anyBackground)
        return QStringLiteral("no pixel shows the background");
    // A caption of nothing but white space leaves no ink, so its absence is no problem then.
    if (!ink.anyText && !banner.text().trimmed().isEmpty()) {
        return QStringLiteral("no pixel shows the text colour %1; the strongest ink is %2")
            .arg(textColour.name(), QColor(ink.strongest).name());
    }
    return {};
}

} // namespace tavendro::test
