// SPDX-License-Identifier: MIT
#pragma once

namespace tavendro {

class Form1;

void Form_Load(Form1& form);
void Text4_Change(Form1& form);

} // namespace tavendro
