// SPDX-License-Identifier: MIT
#pragma once

#include <thread>

namespace tavendro {

// Work that Qt does on its way to the first frame, begun before Qt starts so that it overlaps
// the display check. The desktop's font configuration loads on a thread of its own: Qt reads it
// (fontconfig parsing its XML files, nearly half of the work before the window maps) when the
// first caption is measured, and finds it loaded. It is done before Qt starts: Qt's start sets
// the locale, and it and its plugins may change the environment, which fontconfig reads as it
// loads.
class WarmUp {
public:
    WarmUp();
    ~WarmUp();
    WarmUp(const WarmUp&) = delete;
    WarmUp& operator=(const WarmUp&) = delete;

    void wait();

private:
    std::thread m_fontConfiguration;
};

} // namespace tavendro
