// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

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

enum class ProbeResult {
    answers,
    unreachable, // nothing there, refused, or the server turned us away
    silent, // took the connection and said nothing before the deadline
};

// How long a display that took the connection may take to answer. A stale ssh forward or a
// stopped server takes it and never answers, and Qt would wait for it for ever.
inline constexpr std::chrono::milliseconds kProbeDeadline { 5000 };

// Whether a display answers a connection: a Wayland socket by its path, an X display by its name.
struct DisplayProbes {
    std::function<ProbeResult(const std::string& socketPath)> wayland;
    std::function<ProbeResult(const std::string& display)> x11;
    std::chrono::milliseconds deadline = kProbeDeadline; // what the message names for a silent one
    // The Qt platforms installed, by the names QT_QPA_PLATFORM takes, in lower case: asked only
    // for a platform that is neither X11 nor Wayland, which Qt aborts on when it has none by
    // that name.
    std::function<std::vector<std::string>()> platforms;

    // The real connections, each given up after the deadline; the tests shorten it.
    static DisplayProbes system(std::chrono::milliseconds deadline = kProbeDeadline);
};

struct DisplayChoice {
    std::string platform; // the Qt platform to start; empty: the one QT_QPA_PLATFORM names
    std::string problem; // one line for the user when no display answers; empty otherwise
};

// Qt aborts when the display it picks does not answer, so the program picks and checks first:
// QT_QPA_PLATFORM when it is set, otherwise Wayland when it answers, then X11.
DisplayChoice chooseDisplay(const DisplayEnvironment& environment, const DisplayProbes& probes);

} // namespace tavendro
