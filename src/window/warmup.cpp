// SPDX-License-Identifier: MIT
#include "window/warmup.h"

#include <QtGlobal>
#include <dlfcn.h>
#include <system_error>

namespace tavendro {

namespace {

// Qt's GUI library links fontconfig, the program does not: its loader is found among the
// libraries loaded. A Qt without fontconfig has another font database, and nothing is loaded.
void loadFontConfiguration()
{
    using Init = int (*)();
    if (const auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit")))
        init();
}

} // namespace

const char* platformLibrary(std::string_view platform)
{
    const std::string_view first = platform.substr(0, platform.find_first_of(";:"));
    if (first == "xcb")
        return "libQt" QT_STRINGIFY(QT_VERSION_MAJOR) "XcbQpa.so." QT_STRINGIFY(QT_VERSION_MAJOR);
    if (first.starts_with("wayland"))
        return "libQt" QT_STRINGIFY(QT_VERSION_MAJOR) "WaylandClient.so." QT_STRINGIFY(
            QT_VERSION_MAJOR);
    return nullptr;
}

WarmUp::WarmUp()
{
    try {
        m_fontConfiguration = std::thread(loadFontConfiguration);
    } catch (const std::system_error&) {
        // No thread to spare: Qt loads the configuration itself, as it always can.
    }
}

WarmUp::~WarmUp()
{
    wait();
}

void WarmUp::loadPlatformLibrary(std::string_view platform)
{
    // Found as Qt's plugin would find it, by its name, and kept loaded, as Qt keeps the plugin;
    // where it is missing, Qt's own load reports it.
    if (const char* library = platformLibrary(platform))
        dlopen(library, RTLD_LAZY | RTLD_LOCAL);
}

void WarmUp::wait()
{
    if (m_fontConfiguration.joinable())
        m_fontConfiguration.join();
}

} // namespace tavendro
