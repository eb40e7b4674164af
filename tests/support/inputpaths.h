// SPDX-License-Identifier: MIT
#pragma once

// Every way the user can put text into a box or take it out, driven through the real widgets as
// the platform would deliver it, and the checks that must hold after any of them. Shared by the
// bad-input tests and the event fuzzer.

#include <QColor>
#include <QMetaType>
#include <QString>
#include <Qt>
#include <memory>
#include <span>

class QWidget;

namespace tavendro {
class Form1;
class TextBoxWidget;
} // namespace tavendro

namespace tavendro::test {

// A box of the message box's size, shown, holding text as the program's write leaves it.
std::unique_ptr<TextBoxWidget> shownTextBox(const QString& text = QString());

// A character code 0..255 typed on a keyboard: the key and the text a platform reports for it.
// With x11CtrlText, Ctrl+letter carries its control code as text, as X11 sends it.
void typeCode(QWidget& widget, int code, Qt::KeyboardModifiers modifiers, bool x11CtrlText = false);
// A key that edits or moves rather than types: arrows, Home, End, Backspace, Delete, Insert...
void pressKey(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

void pasteFromClipboard(TextBoxWidget& box, const QString& text);
void pasteWithShiftInsert(TextBoxWidget& box, const QString& text);
void dropText(TextBoxWidget& box, const QString& text, int x);
void commitInputMethod(
    TextBoxWidget& box, const QString& commit, int replaceFrom = 0, int replaceLength = 0);
void composeInputMethod(TextBoxWidget& box, const QString& preedit);
void setTextAccessibly(TextBoxWidget& box, const QString& text);
void insertTextAccessibly(TextBoxWidget& box, int offset, const QString& text);
void replaceTextAccessibly(TextBoxWidget& box, int start, int end, const QString& text);
void deleteTextAccessibly(TextBoxWidget& box, int start, int end);

// Every way text reaches a box, as one enumeration for table tests.
enum class Path {
    Typing,
    Paste,
    ShiftInsert,
    Drop,
    InputMethod,
    AccessibleSetText,
    AccessibleInsert,
    AccessibleReplace,
};

struct NamedPath {
    const char* name; // how a row names it: "pasted", "dropped"...
    Path path;
    bool replacesWholeText; // the text it brings replaces the box's text, whatever it was
    bool replacesSelection; // a selection in the box goes where the text is inserted
};

std::span<const NamedPath> insertionPaths();

// Puts text into the box by one path: where the path has a position, at the caret's end of the
// text (or over the selection, for the paths that replace it).
void insert(TextBoxWidget& box, Path path, const QString& text);

TextBoxWidget& box(Form1& form, int number); // Text1..Text4
void clickButton(Form1& form, const char* name);

// Empty when text is a non-empty string of the digits 0..9, else what is wrong with it.
QString digitStringProblem(const QString& text);
// The colour a click paints for these box texts: leading zeros allowed, above 255 taken as 255.
int expectedComponent(const QString& digits);

// The banner's background as drawn: grabbed with its caption set aside, so no glyph covers it.
QColor drawnBannerBackground(Form1& form);
// Grabs the banner as it shows now; empty when it drew its caption in textColour over its
// background, else what is wrong.
QString bannerDrawProblem(Form1& form, const QColor& textColour);

} // namespace tavendro::test

Q_DECLARE_METATYPE(tavendro::test::Path)
