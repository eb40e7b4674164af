// SPDX-License-Identifier: MIT
#pragma once

// What the invariants compare: the window's state just before an event and just after it.

#include "common/colour.h"
#include "motion.h"
#include "window/layout.h"

#include <QString>
#include <array>
#include <cstddef>
#include <vector>

namespace tavendro {
class Form1;
}

namespace tavendro::fuzz {

struct BoxState {
    QString text;
    int caret = 0;
    int selectionStart = -1; // -1 for no selection
    int selectionLength = 0;
};

struct Snapshot {
    std::array<BoxState, 3> boxes; // Text1..Text3
    QString message;
    QString caption;
    Motion motion {};
    float startLeft = 0.0f;
    Direction direction = Direction::None;
    int directionsSelected = 0;
    int autoChange = 0;
    std::vector<bool> checked; // each of checkableControls(), in its order
    std::array<int, 3> fore {};
    std::array<int, 3> back {};
    ColourValue panel = 0;
    std::size_t draws = 0; // random numbers drawn so far

    static Snapshot of(Form1& form, std::size_t draws);
};

// The layout table's option buttons and check boxes, in tab order.
const std::vector<const ControlRow*>& checkableControls();

} // namespace tavendro::fuzz
