// SPDX-License-Identifier: MIT
#include "snapshot.h"

#include "inputpaths.h"
#include "layoutrows.h"
#include "widgets/labelwidget.h"
#include "widgets/textbox/textboxwidget.h"
#include "window/buildwindow.h"
#include "window/form1.h"

#include <QAbstractButton>

namespace tavendro::fuzz {

namespace {

BoxState boxState(TextBoxWidget& edit)
{
    return { edit.text(), edit.cursorPosition(), edit.selectionStart(),
        static_cast<int>(edit.selectionLength()) };
}

} // namespace

const std::vector<const ControlRow*>& checkableControls()
{
    static const auto controls
        = test::controlsOfKind({ ControlKind::OptionButton, ControlKind::CheckBox });
    return controls;
}

Snapshot Snapshot::of(Form1& form, std::size_t draws)
{
    Snapshot shot;
    for (int number = 1; number <= 3; ++number)
        shot.boxes[number - 1] = boxState(test::box(form, number));
    shot.message = form.Text4.text();
    shot.caption = control<LabelWidget>(form.window(), "Label4").text();
    const FormState& state = form.state;
    shot.motion = { form.Label4.left(), state.HeadingLeft };
    shot.startLeft = state.StartLeft;
    const std::array selected { form.Option1.value(), form.Option2.value(), form.Option3.value() };
    for (std::size_t option = 0; option < selected.size(); ++option) {
        if (selected[option]) {
            ++shot.directionsSelected;
            shot.direction = static_cast<Direction>(option + 1);
        }
    }
    shot.autoChange = form.Check1.value();
    for (const ControlRow* row : checkableControls())
        shot.checked.push_back(control<QAbstractButton>(form.window(), row->name).isChecked());
    shot.fore = { state.ForeRed, state.ForeGreen, state.ForeBlue };
    shot.back = { state.BackRed, state.BackGreen, state.BackBlue };
    shot.panel = form.Frame2.backColor();
    shot.draws = draws;
    return shot;
}

} // namespace tavendro::fuzz
