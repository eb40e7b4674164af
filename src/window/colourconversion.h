// SPDX-License-Identifier: MIT
#pragma once

#include "common/colour.h"

#include <QColor>

namespace tavendro {

// The colour value keeps red in its lowest byte; QRgb keeps blue there.
inline QColor toQColor(ColourValue value)
{
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

inline ColourValue fromQColor(const QColor& colour)
{
    return ComposeColour(static_cast<std::int16_t>(colour.red()),
        static_cast<std::int16_t>(colour.green()), static_cast<std::int16_t>(colour.blue()));
}

} // namespace tavendro
