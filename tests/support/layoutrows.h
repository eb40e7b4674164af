// SPDX-License-Identifier: MIT
#pragma once

// The controls the tests, the fuzzer and the scripts take from the layout table by a rule, so
// that a row added to the table is in each of them with no list to extend.

#include "window/buildwindow.h"
#include "window/layout.h"

#include <QString>
#include <algorithm>
#include <initializer_list>
#include <vector>

namespace tavendro::test {

// The controls a user works, each of which takes the focus with Tab.
inline constexpr std::initializer_list<ControlKind> kTabKinds { ControlKind::TextBox,
    ControlKind::OptionButton, ControlKind::CheckBox, ControlKind::CommandButton };
// The controls a user clicks.
inline constexpr std::initializer_list<ControlKind> kClickKinds { ControlKind::OptionButton,
    ControlKind::CheckBox, ControlKind::CommandButton };

inline bool isOneOf(ControlKind kind, std::initializer_list<ControlKind> kinds)
{
    return std::ranges::find(kinds, kind) != kinds.end();
}

// The rows of those kinds, in tab order.
inline std::vector<const ControlRow*> controlsOfKind(std::initializer_list<ControlKind> kinds)
{
    std::vector<const ControlRow*> rows = controlsInTabOrder();
    std::erase_if(rows, [kinds](const ControlRow* row) { return !isOneOf(row->kind, kinds); });
    return rows;
}

// What a screen reader calls the control: the name the row gives it, else the caption of the
// label that names it, else its own text.
inline QString spokenName(const ControlRow& row)
{
    if (!row.accessibleName.empty())
        return toQString(row.accessibleName);
    for (const ControlRow& label : controlTable()) {
        if (label.buddy == row.name)
            return toQString(label.text);
    }
    return toQString(row.text);
}

// Where Tab stops in a window just built, in order: option buttons in one container are one stop,
// at the first of them, since the toolkit takes the others out of the Tab chain once one of them
// has had the focus (QAbstractButton's focus-in event).
inline std::vector<const ControlRow*> tabStops()
{
    std::vector<const ControlRow*> stops;
    for (const ControlRow* row : controlsOfKind(kTabKinds)) {
        const bool groupHasStop = row->kind == ControlKind::OptionButton
            && std::ranges::any_of(stops, [row](const ControlRow* stop) {
                   return stop->kind == ControlKind::OptionButton
                       && stop->container == row->container;
               });
        if (!groupHasStop)
            stops.push_back(row);
    }
    return stops;
}

} // namespace tavendro::test
