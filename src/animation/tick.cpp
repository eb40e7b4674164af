// SPDX-License-Identifier: MIT
#include "animation/tick.h"

#include "common/colour.h"
#include "window/form1.h"

#include <cstdint>

namespace tavendro {

namespace {

constexpr float kStep = 100.0f;

int wrapColourCounter(int counter)
{
    return counter > 255 ? 0 : counter;
}

ColourValue compose(int red, int green, int blue)
{
    return ComposeColour(static_cast<std::int16_t>(red), static_cast<std::int16_t>(green),
        static_cast<std::int16_t>(blue));
}

} // namespace

void StepLeft(Form1& form)
{
    form.Label4.setLeft(form.Label4.left() - kStep);
    if (form.Label4.left() < 0 - form.Label4.width())
        form.Label4.setLeft(form.Frame2.width());
}

void StepRight(Form1& form)
{
    form.Label4.setLeft(form.Label4.left() + kStep);
    if (form.Label4.left() > form.Frame2.width())
        form.Label4.setLeft(form.state.StartLeft);
}

void Timer1_Timer(Form1& form)
{
    FormState& state = form.state;
    if (form.Check1.value() == 1) {
        state.BackRed = RandomComponent(form.random);
        state.BackGreen = RandomComponent(form.random);
        state.BackBlue = RandomComponent(form.random);
        form.Frame2.setBackColor(compose(state.BackRed, state.BackGreen, state.BackBlue));
        form.Label4.setBackColor(form.Frame2.backColor());
    }

    ++state.ForeRed;
    ++state.ForeGreen;
    ++state.ForeBlue;

    if (form.Option1.value())
        StepLeft(form);
    if (form.Option2.value())
        StepRight(form);
    if (form.Option3.value()) {
        if (form.Label4.left() > form.Frame2.width() - form.Label4.width())
            state.HeadingLeft = 1;
        if (form.Label4.left() < 0)
            state.HeadingLeft = 0;
        if (state.HeadingLeft == 1)
            StepLeft(form);
        else
            StepRight(form);
    }

    state.ForeRed = wrapColourCounter(state.ForeRed);
    state.ForeGreen = wrapColourCounter(state.ForeGreen);
    state.ForeBlue = wrapColourCounter(state.ForeBlue);

    form.Label4.setForeColor(compose(state.ForeRed, state.ForeGreen, state.ForeBlue));
}

} // namespace tavendro
