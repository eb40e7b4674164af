// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace tavendro {

// The launcher's id, which also names the icon: desktops match the window to its launcher by it.
inline constexpr char kDesktopId[] = "io.github.tavendro.Tavendro";

// Gives the window, once it has first painted, the icon theme's icon for the program, or the
// program's own when no theme has one, as when it runs from its build tree.
void setWindowIcon(QWidget& window);

} // namespace tavendro
