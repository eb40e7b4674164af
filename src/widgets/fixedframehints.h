// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace tavendro {

// Keeps a fixed-size window's size hints true to its frame on Wayland. A compositor that offers
// no server-side decorations (GNOME's mutter) leaves them to the toolkit, and the minimum and
// maximum sizes it is told bound the whole window, frame included. Qt before 6.7 tells it the
// client area's size while the window it shows is larger by the frame, so the compositor asks
// again and again for a window that small, and Qt declines each time. Here the hints are told
// again with the frame added whenever the frame changes. Nothing is done on other platforms, nor
// on a Qt that tells them right itself. Called once the window is shown.
void keepFrameInSizeHints(QWidget& window);

} // namespace tavendro
