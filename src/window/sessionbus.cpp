// SPDX-License-Identifier: MIT
#include "window/sessionbus.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace tavendro {

// libdbus's own test (_dbus_lookup_session_address): $XDG_RUNTIME_DIR/bus, a socket that is ours.
bool wouldAutolaunchSessionBus(const char* address, const std::string& runtimeDir)
{
    if (address)
        return false;
    if (runtimeDir.empty())
        return true;
    struct stat bus {};
    const std::string path = runtimeDir + "/bus";
    return stat(path.c_str(), &bus) != 0 || !S_ISSOCK(bus.st_mode) || bus.st_uid != getuid();
}

void startNoSessionBus()
{
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    if (wouldAutolaunchSessionBus(
            std::getenv("DBUS_SESSION_BUS_ADDRESS"), runtimeDir ? runtimeDir : ""))
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

} // namespace tavendro
