// SPDX-License-Identifier: MIT
#pragma once

// Rules every layout table keeps, checked by the compiler over the table itself.

#include "window/layout.h"

#include <algorithm>
#include <ranges>
#include <string_view>

namespace tavendro::layoutchecks {

template <typename Rows> constexpr const ControlRow* find(const Rows& rows, std::string_view name)
{
    const auto found = std::ranges::find(rows, name, &ControlRow::name);
    return found == std::ranges::end(rows) ? nullptr : &*found;
}

template <typename Rows> constexpr bool namesAreUnique(const Rows& rows)
{
    return std::ranges::all_of(rows, [&rows](const ControlRow& row) {
        return std::ranges::count(rows, row.name, &ControlRow::name) == 1;
    });
}

// The form holds a control directly, or a frame that precedes it in tab order does, so that
// building in tab order makes every container first.
template <typename Rows>
constexpr bool containersComeFirst(const Rows& rows, std::string_view formName)
{
    return std::ranges::all_of(rows, [&](const ControlRow& row) {
        if (row.container == formName)
            return true;
        const ControlRow* container = find(rows, row.container);
        return container && container->kind == ControlKind::Frame
            && container->tabIndex < row.tabIndex;
    });
}

template <typename Rows> constexpr bool buddiesExist(const Rows& rows)
{
    return std::ranges::all_of(rows,
        [&rows](const ControlRow& row) { return row.buddy.empty() || find(rows, row.buddy); });
}

// Text boxes raise Change and KeyPress, command buttons Click, timers Timer; nothing else does.
constexpr bool handlersFitKind(const ControlRow& row)
{
    const bool textBox = row.kind == ControlKind::TextBox;
    return (!row.change || textBox) && (!row.keyPress || textBox)
        && (!row.click || row.kind == ControlKind::CommandButton)
        && (!row.timer || row.kind == ControlKind::Timer);
}

template <typename Rows> constexpr bool handlersFitKinds(const Rows& rows)
{
    return std::ranges::all_of(rows, handlersFitKind);
}

} // namespace tavendro::layoutchecks
