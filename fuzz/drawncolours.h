// SPDX-License-Identifier: MIT
#pragma once

// Colours read back from what the window draws, not from what it was told.

#include <QColor>

namespace tavendro {
class Form1;
}

namespace tavendro::fuzz {

// The banner's text colour as drawn: grabbed with one solid block in place of its caption, whose
// inside shows the colour unmixed. The background's colour when the two are the same.
QColor drawnBannerForeground(Form1& form);
// The panel's inside as drawn, without the banner and the controls over it.
QColor drawnPanelBackground(Form1& form);

} // namespace tavendro::fuzz
