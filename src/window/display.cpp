// SPDX-License-Identifier: MIT
#include "window/display.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace tavendro {

namespace {

constexpr std::string_view kProgram = "tavendro: ";
// tavendro-vnc is the installed package's headless start; scripts/run.sh does the same in a source
// tree.
constexpr std::string_view kHeadless = "; to show the window without a display, run tavendro-vnc "
                                       "(scripts/run.sh in a source tree)";

struct Attempt {
    bool answers;
    std::string display; // as the user would name it, for the message
};

// Where libwayland-client looks for the compositor: an absolute name as it is, a relative one in
// the runtime directory.
std::string waylandSocketPath(const DisplayEnvironment& environment)
{
    const std::string name
        = environment.waylandDisplay.empty() ? "wayland-0" : environment.waylandDisplay;
    if (name.front() == '/')
        return name;
    if (environment.runtimeDir.empty())
        return {};
    return environment.runtimeDir + '/' + name;
}

Attempt tryWayland(const DisplayEnvironment& environment, const DisplayProbes& probes)
{
    if (!environment.waylandSocket.empty())
        return { true, {} };
    const std::string name
        = environment.waylandDisplay.empty() ? "wayland-0" : environment.waylandDisplay;
    const std::string path = waylandSocketPath(environment);
    return { !path.empty() && probes.wayland(path), "the Wayland display \"" + name + '"' };
}

Attempt tryX11(const DisplayEnvironment& environment, const DisplayProbes& probes)
{
    if (environment.x11Display.empty())
        return { false, "the X display (DISPLAY is not set)" };
    return { probes.x11(environment.x11Display),
        "the X display \"" + environment.x11Display + '"' };
}

std::string cannotOpen(const std::vector<std::string>& tried)
{
    std::string line { kProgram };
    line += "cannot open ";
    for (std::size_t i = 0; i < tried.size(); ++i) {
        if (i > 0)
            line += " or ";
        line += tried[i];
    }
    return line += kHeadless;
}

// QT_QPA_PLATFORM lists platforms to try in turn, each optionally with ":options". Qt moves on
// from one that cannot connect by itself; it aborts only when none can.
DisplayChoice checkNamedPlatforms(
    const DisplayEnvironment& environment, const DisplayProbes& probes)
{
    std::vector<std::string> tried;
    std::string_view rest = environment.platform;
    while (!rest.empty()) {
        const std::string_view entry = rest.substr(0, rest.find(';'));
        rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
        const std::string_view base = entry.substr(0, entry.find(':'));
        Attempt attempt { true, {} };
        if (base == "xcb")
            attempt = tryX11(environment, probes);
        else if (base.starts_with("wayland"))
            attempt = tryWayland(environment, probes);
        else if (base.empty())
            continue;
        if (attempt.answers)
            return {};
        tried.push_back(attempt.display);
    }
    if (tried.empty())
        return {};
    return { {}, cannotOpen(tried) };
}

} // namespace

DisplayChoice chooseDisplay(const DisplayEnvironment& environment, const DisplayProbes& probes)
{
    if (!environment.platform.empty())
        return checkNamedPlatforms(environment, probes);

    const bool waylandNamed
        = !environment.waylandDisplay.empty() || !environment.waylandSocket.empty();
    if (!waylandNamed && environment.x11Display.empty()) {
        return { {},
            std::string(kProgram) + "no display is set (DISPLAY and WAYLAND_DISPLAY are empty)"
                + std::string(kHeadless) };
    }
    std::vector<std::string> tried;
    if (waylandNamed) {
        const Attempt wayland = tryWayland(environment, probes);
        if (wayland.answers)
            return { "wayland", {} };
        tried.push_back(wayland.display);
    }
    if (!environment.x11Display.empty()) {
        const Attempt x11 = tryX11(environment, probes);
        if (x11.answers)
            return { "xcb", {} };
        tried.push_back(x11.display);
    }
    return { {}, cannotOpen(tried) };
}

DisplayEnvironment DisplayEnvironment::fromProcess()
{
    const auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    return { variable("QT_QPA_PLATFORM"), variable("WAYLAND_DISPLAY"), variable("WAYLAND_SOCKET"),
        variable("XDG_RUNTIME_DIR"), variable("DISPLAY") };
}

} // namespace tavendro
