// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace tavendro {

// The window's own variables; everything else lives in the controls.
struct FormState {
    int BackRed = 0;
    int BackGreen = 0;
    int BackBlue = 0;
    float StartLeft = 0.0f;
    int ForeRed = 0;
    int ForeGreen = 0;
    int ForeBlue = 0;
    std::int16_t HeadingLeft = 0;
};

} // namespace tavendro
