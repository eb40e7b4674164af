// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tavendro {

class Form1;

using EventHandler = void (*)(Form1&);
using KeyPressHandler = void (*)(Form1&, std::int16_t& keyAscii);

enum class ControlKind { TextBox, Frame, OptionButton, CheckBox, Timer, Label, CommandButton };

// One control of the window: geometry in twips inside its container, its text, its settings,
// its place in the tab order and the handlers its events reach.
struct ControlRow {
    ControlKind kind;
    std::string_view name {};
    std::string_view container {};
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::string_view text {};
    int tabIndex = -1;
    bool rightAligned = false;
    bool singleBorder = false;
    std::string_view buddy {}; // the control a caption label names
    std::string_view accessibleName {}; // for a control that no caption names
    int interval = 0;
    EventHandler change = nullptr;
    KeyPressHandler keyPress = nullptr;
    EventHandler click = nullptr;
    EventHandler timer = nullptr;
};

struct FormDefinition {
    std::string_view name {};
    std::string_view caption {};
    int clientWidth = 0;
    int clientHeight = 0;
    EventHandler load = nullptr;
};

const FormDefinition& formDefinition();
// The controls; in tab order, every container comes before what it holds.
std::span<const ControlRow> controlTable();
// The same rows in tab order, the order the window is built in; the timer, outside it, first.
std::vector<const ControlRow*> controlsInTabOrder();

} // namespace tavendro
