// SPDX-License-Identifier: MIT
#include "window/warmup.h"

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

void WarmUp::wait()
{
    if (m_fontConfiguration.joinable())
        m_fontConfiguration.join();
}

} // namespace tavendro
