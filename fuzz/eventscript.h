// SPDX-License-Identifier: MIT
#pragma once

// Reads bytes as a script of user events and performs each one on the real window. Every event
// starts with a letter; a letter that names no event is skipped. B picks the box ('1'..'4' are
// Text1..Text4, any byte works), M the modifiers (bit 0 Ctrl, 1 Alt, 2 Shift, 3 Ctrl+letter sent
// as its control code, so '0'..'9' read naturally); TEXT is UTF-8 up to a newline or the end.
//
//   k B M C        type character code C (0..255)
//   e B M K        press editing key K (arrows, Home, End, Backspace, Delete, Insert...)
//   s B S L        select L-128 characters from S (a drag with the mouse)
//   u B W          context-menu action W: undo, redo, cut, delete, select all
//   p B TEXT       paste TEXT from the clipboard;  P B TEXT  the same with Shift+Insert
//   d B X TEXT     drop TEXT at x = X pixels
//   i B R L TEXT   input method commits TEXT replacing L%9 characters from R%9-4
//   m B TEXT       input method composes TEXT (preedit)
//   a B TEXT       accessibility sets the whole text
//   A B S TEXT     accessibility inserts TEXT at S;  r B S E TEXT  replaces S..E;  x B S E  deletes
//   w R TEXT       pastes TEXT repeated 2^(R%12) times into the message box
//   o N  c N  b N  clicks option button, check box or command button N%count of the layout
//                  table's, in tab order: o with N%3 = 0, 1, 2 clicks Option1, Option2, Option3
//   t N            N%64+1 ticks

#include "window/layout.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tavendro {
class Form1;
class TextBoxWidget;
} // namespace tavendro

namespace tavendro::fuzz {

enum class EventKind {
    Edit, // any other edit: only what holds after every event is checked
    TextKept, // a key that must leave every colour box's text as it was
    TypedDigit, // a digit typed without Ctrl into a colour box
    Deletion, // a colour box loses a part of its text, and nothing comes in its place
    Paste, // text pasted into a colour box at the caret or over the selection
    Click, // on an option button, a check box or a command button
    Tick,
};

// What a deletion removes: the selection or else the character after the caret (the Delete
// key), the selection alone (cut), or a range it names (accessibility).
enum class Removes { AtCaret, Selection, Range };

struct Event {
    EventKind kind = EventKind::Edit;
    int box = 0; // edits: 1..4 for Text1..Text4
    QChar digit {}; // TypedDigit
    Removes removes = Removes::AtCaret; // Deletion
    int from = 0; // Deletion of a Range: from..to
    int to = 0;
    QString pasted {}; // Paste
    const ControlRow* clicked = nullptr; // Click
};

// A click that reaches the handler of the background button, which applies the colour boxes.
bool appliesTheBoxes(const Event& event);

class EventScript {
public:
    explicit EventScript(std::span<const std::uint8_t> bytes);

    bool finished() const { return atEnd() && m_ticksLeft == 0; }
    // Performs the next event (one tick of a run of ticks) and says what it was.
    Event performNext(Form1& form);

private:
    bool atEnd() const { return m_next >= m_bytes.size(); }
    std::uint8_t byte();
    int box();
    QString text();
    Event performEdit(Form1& form, std::uint8_t letter);
    Event performKey(TextBoxWidget& edit, int number, bool typed);
    Event performClick(Form1& form, const std::vector<const ControlRow*>& controls);

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_next = 0;
    int m_ticksLeft = 0;
    // What o, c and b click: the table's controls of each kind.
    std::vector<const ControlRow*> m_options;
    std::vector<const ControlRow*> m_checkBoxes;
    std::vector<const ControlRow*> m_buttons;
};

} // namespace tavendro::fuzz
