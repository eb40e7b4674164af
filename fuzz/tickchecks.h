// SPDX-License-Identifier: MIT
#pragma once

#include "eventscript.h"
#include "snapshot.h"

#include <QString>
#include <span>

namespace tavendro::fuzz {

// Empty when the banner's position and heading, the text-colour counters, the background and the
// option and check boxes are what the event must leave, else what is wrong. draws holds every
// random number the window has drawn.
QString motionAndColourProblem(const Snapshot& before, const Snapshot& after, const Event& event,
    std::span<const float> draws);

// Empty when the window is as it must be right after start-up, else what is wrong.
QString startProblem(const Snapshot& start, std::span<const float> draws);

} // namespace tavendro::fuzz
