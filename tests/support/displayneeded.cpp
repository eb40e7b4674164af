// SPDX-License-Identifier: MIT
// Linked into every test that starts a GUI application. Run by hand where there is no display,
// such a test says so in one line and what to do, instead of ending in Qt's abort; listing its
// functions or data tags needs no display, and gets the offscreen platform. ctest gives each test
// the display it is registered with (offscreen, or a private X server or compositor).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unistd.h>

namespace {

bool isSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

bool onlyLists(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "-functions" || option == "-datatags" || option == "-help"
            || option == "--help" || option == "-h")
            return true;
    }
    return false;
}

// Before main, with the program's arguments, as glibc passes them to a constructor.
[[gnu::constructor]] void needDisplay(int argc, char** argv, char**)
{
    if (isSet("QT_QPA_PLATFORM") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY")
        || isSet("WAYLAND_SOCKET"))
        return;
    if (onlyLists(argc, argv)) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return;
    }
    const char* name = argc > 0 ? std::strrchr(argv[0], '/') : nullptr;
    name = name ? name + 1 : (argc > 0 ? argv[0] : "test");
    std::fprintf(stderr,
        "%s: no display to run on: run it through ctest (ctest --test-dir BUILD -R %s), which "
        "gives it the display it needs, or set QT_QPA_PLATFORM=offscreen, DISPLAY or "
        "WAYLAND_DISPLAY\n",
        name, name);
    _exit(1);
}

} // namespace
