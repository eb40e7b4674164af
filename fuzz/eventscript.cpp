// SPDX-License-Identifier: MIT
#include "eventscript.h"

#include "animation/tick.h"
#include "colour/backgroundbutton.h"
#include "inputpaths.h"
#include "layoutrows.h"
#include "widgets/textbox/textboxwidget.h"
#include "window/form1.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tavendro::fuzz {

namespace {

using namespace tavendro::test;

constexpr std::array kEditingKeys { Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down,
    Qt::Key_Home, Qt::Key_End, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Insert, Qt::Key_PageUp,
    Qt::Key_PageDown, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Space };

// Long enough to reach every length-dependent path, short enough to keep a run fast.
constexpr qsizetype kLongestMessage = 1 << 16;

Qt::KeyboardModifiers modifiersOf(std::uint8_t bits)
{
    Qt::KeyboardModifiers modifiers;
    if (bits & 1)
        modifiers |= Qt::ControlModifier;
    if (bits & 2)
        modifiers |= Qt::AltModifier;
    if (bits & 4)
        modifiers |= Qt::ShiftModifier;
    return modifiers;
}

// An offset into the box's text, allowed to reach its end.
int offsetIn(const TextBoxWidget& edit, std::uint8_t value)
{
    return value % static_cast<int>(edit.text().size() + 1);
}

} // namespace

bool appliesTheBoxes(const Event& event)
{
    return event.kind == EventKind::Click && event.clicked->click == Command1_Click;
}

EventScript::EventScript(std::span<const std::uint8_t> bytes)
    : m_bytes(bytes)
    , m_options(test::controlsOfKind({ ControlKind::OptionButton }))
    , m_checkBoxes(test::controlsOfKind({ ControlKind::CheckBox }))
    , m_buttons(test::controlsOfKind({ ControlKind::CommandButton }))
{
}

std::uint8_t EventScript::byte()
{
    return atEnd() ? 0 : m_bytes[m_next++];
}

int EventScript::box()
{
    return static_cast<std::uint8_t>(byte() - '1') % 4 + 1;
}

QString EventScript::text()
{
    const std::size_t start = m_next;
    while (!atEnd() && m_bytes[m_next] != '\n')
        ++m_next;
    const auto* first = reinterpret_cast<const char*>(m_bytes.data() + start);
    const QString read = QString::fromUtf8(first, static_cast<qsizetype>(m_next - start));
    byte(); // the newline
    return read;
}

Event EventScript::performNext(Form1& form)
{
    if (m_ticksLeft > 0) {
        --m_ticksLeft;
        Timer1_Timer(form);
        return { .kind = EventKind::Tick };
    }
    while (!atEnd()) {
        switch (const std::uint8_t letter = byte()) {
        case 'o':
            return performClick(form, m_options);
        case 'c':
            return performClick(form, m_checkBoxes);
        case 'b':
            return performClick(form, m_buttons);
        case 't':
            m_ticksLeft = byte() % 64;
            Timer1_Timer(form);
            return { .kind = EventKind::Tick };
        case 'w': {
            const int doublings = byte() % 12;
            const QString piece = text();
            const qsizetype times = std::min<qsizetype>(qsizetype { 1 } << doublings,
                kLongestMessage / std::max<qsizetype>(piece.size(), 1));
            pasteFromClipboard(test::box(form, 4), piece.repeated(times));
            return { .box = 4 };
        }
        default:
            if (std::string_view("kesupPdimaArx").find(char(letter)) != std::string_view::npos)
                return performEdit(form, letter);
        }
    }
    return {};
}

Event EventScript::performClick(Form1& form, const std::vector<const ControlRow*>& controls)
{
    const std::uint8_t number = byte();
    if (controls.empty())
        return {};
    const ControlRow* clicked = controls[number % controls.size()];
    clickButton(form, clicked->name.data()); // a string literal of the table: null-terminated
    return { .kind = EventKind::Click, .clicked = clicked };
}

Event EventScript::performKey(TextBoxWidget& edit, int number, bool typed)
{
    const std::uint8_t bits = byte();
    const Qt::KeyboardModifiers modifiers = modifiersOf(bits);
    const bool ctrl = modifiers & Qt::ControlModifier;
    Qt::Key key = Qt::Key_Delete;
    if (typed) {
        const std::uint8_t code = byte();
        typeCode(edit, code, modifiers, bits & 8);
        if (code >= '0' && code <= '9' && !ctrl)
            return { .kind = EventKind::TypedDigit, .box = number, .digit = QChar(char16_t(code)) };
        if (code != 127)
            return { .kind = number <= 3 ? EventKind::TextKept : EventKind::Edit, .box = number };
    } else {
        key = kEditingKeys[byte() % kEditingKeys.size()];
        pressKey(edit, key, modifiers);
    }
    if (number == 4)
        return { .box = number };
    // Delete types nothing, so no key press discards it; with Shift it cuts, and Shift+Insert
    // pastes. Every other key leaves a colour box's text as it was.
    if (key == Qt::Key_Delete && modifiers == Qt::NoModifier)
        return { .kind = EventKind::Deletion, .box = number };
    if ((key == Qt::Key_Delete || key == Qt::Key_Insert) && !ctrl)
        return { .box = number };
    return { .kind = EventKind::TextKept, .box = number };
}

Event EventScript::performEdit(Form1& form, std::uint8_t letter)
{
    const int number = box();
    TextBoxWidget& edit = test::box(form, number);
    const Event edited { .box = number };
    switch (letter) {
    case 'k':
    case 'e':
        return performKey(edit, number, letter == 'k');
    case 's': {
        const int start = offsetIn(edit, byte());
        edit.setSelection(start, int { byte() } - 128);
        break;
    }
    case 'u':
        switch (byte() % 5) {
        case 0:
            edit.undo();
            break;
        case 1:
            edit.redo();
            break;
        case 2:
            edit.cut();
            return { .kind = EventKind::Deletion, .box = number, .removes = Removes::Selection };
        case 3:
            edit.del();
            return { .kind = EventKind::Deletion, .box = number };
        default:
            edit.selectAll();
        }
        break;
    case 'p':
    case 'P': {
        const QString pasted = text();
        if (letter == 'p')
            pasteFromClipboard(edit, pasted);
        else
            pasteWithShiftInsert(edit, pasted);
        return { .kind = EventKind::Paste, .box = number, .pasted = pasted };
    }
    case 'd': {
        const int x = byte();
        dropText(edit, text(), x);
        break;
    }
    case 'i': {
        const int from = byte() % 9 - 4;
        const int length = byte() % 9;
        commitInputMethod(edit, text(), from, length);
        break;
    }
    case 'm':
        composeInputMethod(edit, text());
        break;
    case 'a':
        setTextAccessibly(edit, text());
        break;
    case 'A': {
        const int offset = offsetIn(edit, byte());
        insertTextAccessibly(edit, offset, text());
        break;
    }
    case 'r': {
        const int start = offsetIn(edit, byte());
        const int end = offsetIn(edit, byte());
        replaceTextAccessibly(edit, std::min(start, end), std::max(start, end), text());
        break;
    }
    case 'x': {
        const int start = offsetIn(edit, byte());
        const int end = offsetIn(edit, byte());
        deleteTextAccessibly(edit, std::min(start, end), std::max(start, end));
        return { .kind = EventKind::Deletion,
            .box = number,
            .removes = Removes::Range,
            .from = std::min(start, end),
            .to = std::max(start, end) };
    }
    }
    return edited;
}

} // namespace tavendro::fuzz
