// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace tavendro {

// Whether libdbus, asked for the session bus, would start one of its own: with no
// DBUS_SESSION_BUS_ADDRESS (unset, not empty) and no user bus socket of ours in the runtime
// directory it runs dbus-launch --autolaunch, which leaves a dbus-daemon and dbus-launch
// running after the program and records them in ~/.dbus/session-bus/.
bool wouldAutolaunchSessionBus(const char* address, const std::string& runtimeDir);

// Qt's accessibility bridge asks for the session bus as the window is built on X11. Where there
// is none, the program starts none: DBUS_SESSION_BUS_ADDRESS=disabled:, an address libdbus
// cannot open, so that the request fails at once and nothing is launched. Before Qt starts.
void startNoSessionBus();

} // namespace tavendro
