// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

namespace tavendro {

// What the process environment says about the displays the program could open its window on.
struct DisplayEnvironment {
    std::string platform; // QT_QPA_PLATFORM
    std::string waylandDisplay; // WAYLAND_DISPLAY
    std::string waylandSocket; // WAYLAND_SOCKET: a connection handed over by the compositor
    std::string runtimeDir; // XDG_RUNTIME_DIR, where Wayland sockets live
    std::string x11Display; // DISPLAY

    static DisplayEnvironment fromProcess();
};

// Whether a display answers a connection: a Wayland socket by its path, an X display by its name.
struct DisplayProbes {
    std::function<bool(const std::string& socketPath)> wayland;
    std::function<bool(const std::string& display)> x11;

    static DisplayProbes system();
};

struct DisplayChoice {
    std::string platform; // the Qt platform to start; empty: the one QT_QPA_PLATFORM names
    std::string problem; // one line for the user when no display answers; empty otherwise
};

// Qt aborts when the display it picks does not answer, so the program picks and checks first:
// QT_QPA_PLATFORM when it is set, otherwise Wayland when it answers, then X11.
DisplayChoice chooseDisplay(const DisplayEnvironment& environment, const DisplayProbes& probes);

} // namespace tavendro
