// SPDX-License-Identifier: MIT
#pragma once

// A form for tests: the real window and handlers, offscreen, with a random sequence the test
// chooses and the timer stopped so that only the test's own calls tick.

#include "window/buildwindow.h" // control<T>(form.window(), name): a control found by its name
#include "window/form1.h"

#include <QColor>
#include <QWidget>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <vector>

namespace tavendro::test {

// Hands out the given values in turn, from the start again after the last.
inline RandomSequence::Generator scriptedRandom(std::vector<float> values)
{
    return [values = std::move(values), next = std::size_t { 0 }]() mutable {
        const float value = values[next];
        next = (next + 1) % values.size();
        return value;
    };
}

inline std::unique_ptr<Form1> makeForm(std::vector<float> randomValues = { 0.5f })
{
    auto form = std::make_unique<Form1>(scriptedRandom(std::move(randomValues)));
    form->Timer1.setEnabled(false);
    return form;
}

// Styles tint a frame's inside a little, so a frame shows its colour only nearly.
inline bool nearColour(const QColor& actual, const QColor& expected)
{
    constexpr int kTolerance = 8;
    return std::abs(actual.red() - expected.red()) <= kTolerance
        && std::abs(actual.green() - expected.green()) <= kTolerance
        && std::abs(actual.blue() - expected.blue()) <= kTolerance;
}

} // namespace tavendro::test
