// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace tavendro {

class Form1;

// Only the digits 0..9 reach the red, green and blue boxes.
void Text1_KeyPress(Form1& form, std::int16_t& KeyAscii);
void Text2_KeyPress(Form1& form, std::int16_t& KeyAscii);
void Text3_KeyPress(Form1& form, std::int16_t& KeyAscii);

// A box that becomes empty shows "0" again at once.
void Text1_Change(Form1& form);
void Text2_Change(Form1& form);
void Text3_Change(Form1& form);

} // namespace tavendro
