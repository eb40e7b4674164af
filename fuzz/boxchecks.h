// SPDX-License-Identifier: MIT
#pragma once

#include "eventscript.h"
#include "snapshot.h"

#include <QString>

namespace tavendro::fuzz {

// Empty when the colour boxes and the message hold what the event must leave in them: digits
// only and never nothing, a typed digit where the caret was, a deletion's rest or else "0", a
// discarded key's nothing, and no change to a box the event did not touch. Else what is wrong.
QString boxProblem(const Snapshot& before, const Snapshot& after, const Event& event);

} // namespace tavendro::fuzz
