// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>

namespace tavendro {

constexpr int kTwipsPerInch = 1440;

// Pixel position of a twips value at the given logical dpi (15 twips a pixel at 96 dpi).
inline int twipsToPixels(float twips, int logicalDpi)
{
    return static_cast<int>(std::lround(double { twips } * logicalDpi / kTwipsPerInch));
}

} // namespace tavendro
