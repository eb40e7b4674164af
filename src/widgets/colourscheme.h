// SPDX-License-Identifier: MIT
#pragma once

#include "qt/qtrules.h"

#include <QPalette>
#include <QtGlobal>

namespace tavendro {

// Keeps the application's palette on the desktop's colour scheme while the program runs. Qt
// (6.5 to at least 6.11) reports the desktop's switch between light and dark through
// QStyleHints::colorSchemeChanged, but where the platform theme has no palette of its own (the
// generic, GNOME and offscreen themes) the one it made at start-up, for the scheme of that
// moment, stays. Once per application; Qt 6.4 reports no scheme, and this does nothing there.
void followColourScheme();

#if TAVENDRO_QT_HAS_COLOUR_SCHEME
// Fusion's palette for a scheme, as Qt derives it for the platform theme's default palette
// (qt_fusionPalette in qplatformtheme.cpp), which reads the scheme from the theme instead.
QPalette fusionPalette(Qt::ColorScheme scheme);
#endif

} // namespace tavendro
