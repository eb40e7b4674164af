// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace tavendro {

// A colour packed as red + 256 x green + 65536 x blue, each component 0..255.
using ColourValue = std::int32_t;

constexpr ColourValue ComposeColour(std::int16_t red, std::int16_t green, std::int16_t blue)
{
    return ColourValue { red } + 256 * ColourValue { green } + 65536 * ColourValue { blue };
}

} // namespace tavendro
