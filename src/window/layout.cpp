// SPDX-License-Identifier: MIT
#include "window/layout.h"

#include "animation/tick.h"
#include "colour/backgroundbutton.h"
#include "colour/componentboxes.h"
#include "window/layoutchecks.h"
#include "window/startup.h"

#include <algorithm>
#include <array>

namespace tavendro {

namespace {

using enum ControlKind;

constexpr FormDefinition kForm1 {
    .name = "Form1",
    .caption = "Tavendro, version 1.0",
    .clientWidth = 4680,
    .clientHeight = 3900,
    .load = Form_Load,
};

// clang-format off
    constexpr std::array kControls {
        ControlRow { .kind = TextBox, .name = "Text4", .container = "Form1",
            .left = 0, .top = 3195, .width = 4650, .height = 690,
            .text = "Type your message here", .tabIndex = 14, .accessibleName = "Message",
            .change = Text4_Change },
        ControlRow { .kind = Frame, .name = "Frame3", .container = "Form1",
            .left = 405, .top = 1980, .width = 1545, .height = 1185,
            .text = "Direction", .tabIndex = 11 },
        ControlRow { .kind = OptionButton, .name = "Option3", .container = "Frame3",
            .left = 45, .top = 810, .width = 1185, .height = 285,
            .text = "Alternate", .tabIndex = 15 },
        ControlRow { .kind = OptionButton, .name = "Option2", .container = "Frame3",
            .left = 45, .top = 495, .width = 1185, .height = 330,
            .text = "Right", .tabIndex = 13 },
        ControlRow { .kind = OptionButton, .name = "Option1", .container = "Frame3",
            .left = 45, .top = 225, .width = 1185, .height = 285,
            .text = "Left", .tabIndex = 12 },
        ControlRow { .kind = CheckBox, .name = "Check1", .container = "Form1",
            .left = 1980, .top = 2790, .width = 1005, .height = 375,
            .text = "Auto Change", .tabIndex = 10 },
        ControlRow { .kind = Timer, .name = "Timer1", .container = "Form1",
            .interval = 1, .timer = Timer1_Timer },
        ControlRow { .kind = Frame, .name = "Frame2", .container = "Form1",
            .left = 0, .top = 0, .width = 4650, .height = 1950,
            .text = "Test Screen", .tabIndex = 8 },
        ControlRow { .kind = Label, .name = "Label4", .container = "Frame2",
            .left = -1125, .top = 180, .width = 1185, .height = 1725,
            .tabIndex = 9 },
        ControlRow { .kind = Frame, .name = "Frame1", .container = "Form1",
            .left = 3015, .top = 1980, .width = 1635, .height = 1185,
            .text = "Color Control", .tabIndex = 1 },
        ControlRow { .kind = TextBox, .name = "Text3", .container = "Frame1",
            .left = 585, .top = 810, .width = 1005, .height = 330,
            .text = "0", .tabIndex = 4, .change = Text3_Change, .keyPress = Text3_KeyPress },
        ControlRow { .kind = TextBox, .name = "Text2", .container = "Frame1",
            .left = 585, .top = 495, .width = 1005, .height = 330,
            .text = "0", .tabIndex = 3, .change = Text2_Change, .keyPress = Text2_KeyPress },
        ControlRow { .kind = TextBox, .name = "Text1", .container = "Frame1",
            .left = 585, .top = 180, .width = 1005, .height = 330,
            .text = "0", .tabIndex = 2, .change = Text1_Change, .keyPress = Text1_KeyPress },
        ControlRow { .kind = Label, .name = "Label3", .container = "Frame1",
            .left = 45, .top = 810, .width = 510, .height = 330,
            .text = "Blue", .tabIndex = 7, .rightAligned = true, .singleBorder = true,
            .buddy = "Text3" },
        ControlRow { .kind = Label, .name = "Label2", .container = "Frame1",
            .left = 45, .top = 495, .width = 510, .height = 330,
            .text = "Green", .tabIndex = 6, .rightAligned = true, .singleBorder = true,
            .buddy = "Text2" },
        ControlRow { .kind = Label, .name = "Label1", .container = "Frame1",
            .left = 45, .top = 180, .width = 510, .height = 330,
            .text = "Red", .tabIndex = 5, .rightAligned = true, .singleBorder = true,
            .buddy = "Text1" },
        ControlRow { .kind = CommandButton, .name = "Command1", .container = "Form1",
            .left = 1935, .top = 1980, .width = 1095, .height = 780,
            .text = "Change Background Color", .tabIndex = 0, .click = Command1_Click },
    };
// clang-format on

static_assert(layoutchecks::namesAreUnique(kControls), "two controls have the same name");
static_assert(layoutchecks::containersComeFirst(kControls, kForm1.name),
    "a control's container is neither the form nor a frame before it in tab order");
static_assert(layoutchecks::buddiesExist(kControls), "a caption names a control that is not there");
static_assert(layoutchecks::handlersFitKinds(kControls),
    "a handler is given to a control that does not raise its event");

} // namespace

const FormDefinition& formDefinition()
{
    return kForm1;
}

std::span<const ControlRow> controlTable()
{
    return kControls;
}

std::vector<const ControlRow*> controlsInTabOrder()
{
    std::vector<const ControlRow*> ordered;
    for (const ControlRow& row : kControls)
        ordered.push_back(&row);
    std::ranges::stable_sort(ordered, {}, &ControlRow::tabIndex);
    return ordered;
}

} // namespace tavendro
