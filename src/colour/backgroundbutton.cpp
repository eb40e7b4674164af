// SPDX-License-Identifier: MIT
#include "colour/backgroundbutton.h"

#include "common/colour.h"
#include "window/form1.h"

#include <cstdint>

namespace tavendro {

namespace {

constexpr int kLargestComponent = 255;

} // namespace

int limitedComponent(QStringView digits)
{
    // Accumulates only while the value can still be at most 255, so no length of digits
    // overflows.
    int value = 0;
    for (const QChar digit : digits) {
        value = value * 10 + digit.digitValue();
        if (value > kLargestComponent)
            return kLargestComponent;
    }
    return value;
}

void Command1_Click(Form1& form)
{
    FormState& state = form.state;
    const QString red = form.Text1.text();
    const QString green = form.Text2.text();
    const QString blue = form.Text3.text();
    state.BackRed = limitedComponent(red);
    state.BackGreen = limitedComponent(green);
    state.BackBlue = limitedComponent(blue);

    const auto colour = ComposeColour(static_cast<std::int16_t>(state.BackRed),
        static_cast<std::int16_t>(state.BackGreen), static_cast<std::int16_t>(state.BackBlue));
    form.Frame2.setBackColor(colour);
    form.Label4.setBackColor(colour);
}

} // namespace tavendro
