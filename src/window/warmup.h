// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>
#include <thread>

namespace tavendro {

// Work that Qt does on its way to the first frame, begun before Qt starts so that it overlaps
// the display check. The desktop's font configuration loads on a thread of its own: Qt reads it
// (fontconfig parsing its XML files, nearly half of the work before the window maps) when the
// first caption is measured, and finds it loaded. Meanwhile this thread loads the chosen
// platform's support library, which Qt would load when it starts. Both are done before Qt
// starts: Qt's start sets the locale, and it and its plugins may change the environment, which
// fontconfig reads as it loads.
class WarmUp {
public:
    WarmUp();
    ~WarmUp();
    WarmUp(const WarmUp&) = delete;
    WarmUp& operator=(const WarmUp&) = delete;

    // PLATFORM as Qt names it: "xcb", "wayland", or QT_QPA_PLATFORM's list of them.
    void loadPlatformLibrary(std::string_view platform);
    void wait();

private:
    std::thread m_fontConfiguration;
};

// The support library of the first platform PLATFORM names, which Qt's plugin for it links, or
// nothing for a platform without one.
const char* platformLibrary(std::string_view platform);

} // namespace tavendro
