// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace tavendro {

// Names the window's launcher (its desktop file's id) to the desktop on X11, where Qt tells it
// only the window's class: KDE's window manager and GNOME's shell link a window to its launcher,
// and so to its icon and name, by _KDE_NET_WM_DESKTOP_FILE and _GTK_APPLICATION_ID. On Wayland
// the app id already is that name. Called before the window is shown, so that the window manager
// finds them when it takes the window on.
void nameLauncher(QWidget& window, const char* desktopId);

} // namespace tavendro
