// SPDX-License-Identifier: MIT
#include "window/display.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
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

std::string duration(std::chrono::milliseconds time)
{
    if (time.count() % 1000 == 0)
        return std::to_string(time.count() / 1000) + " s";
    return std::to_string(time.count()) + " ms";
}

Attempt outcome(ProbeResult result, std::string display, const DisplayProbes& probes)
{
    if (result == ProbeResult::silent) {
        display += " (it took the connection but did not answer within " + duration(probes.deadline)
            + ')';
    }
    return { result == ProbeResult::answers, std::move(display) };
}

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
    const std::string display = "the Wayland display \"" + name + '"';
    if (path.empty())
        return { false, display };
    return outcome(probes.wayland(path), display, probes);
}

Attempt tryX11(const DisplayEnvironment& environment, const DisplayProbes& probes)
{
    if (environment.x11Display.empty())
        return { false, "the X display (DISPLAY is not set)" };
    return outcome(probes.x11(environment.x11Display),
        "the X display \"" + environment.x11Display + '"', probes);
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
    std::optional<std::vector<std::string>> installed;
    std::string_view rest = environment.platform;
    while (!rest.empty()) {
        const std::string_view entry = rest.substr(0, rest.find(';'));
        rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
        const std::string_view base = entry.substr(0, entry.find(':'));
        Attempt attempt { true, {} };
        if (base == "xcb") {
            attempt = tryX11(environment, probes);
        } else if (base.starts_with("wayland")) {
            attempt = tryWayland(environment, probes);
        } else if (base.empty()) {
            continue;
        } else if (probes.platforms) {
            // Qt names its platforms without regard to case.
            if (!installed)
                installed = probes.platforms();
            std::string name(base);
            std::transform(name.begin(), name.end(), name.begin(),
                [](unsigned char c) { return char(std::tolower(c)); });
            if (std::find(installed->cbegin(), installed->cend(), name) == installed->cend()) {
                std::string display = "the Qt platform \"" + std::string(base)
                    + "\", which is not installed (installed:";
                for (const std::string& platform : *installed)
                    display += ' ' + platform;
                attempt = { false, display + ')' };
            }
        }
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
