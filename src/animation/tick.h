// SPDX-License-Identifier: MIT
#pragma once

namespace tavendro {

class Form1;

// One tick of the animation: random background, text colour, then the banner's move.
void Timer1_Timer(Form1& form);

// The banner's move by one step, wrapping round the panel.
void StepLeft(Form1& form);
void StepRight(Form1& form);

} // namespace tavendro
