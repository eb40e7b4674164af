// SPDX-License-Identifier: MIT
#pragma once

#include <QStringView>

namespace tavendro {

class Form1;

// A component box's digits as a number limited to 255. Leading zeros are allowed, and a value
// above 255 is 255 however many digits it has.
int limitedComponent(QStringView digits);

// Paints the panel and the banner with the colour the three boxes ask for.
void Command1_Click(Form1& form);

} // namespace tavendro
