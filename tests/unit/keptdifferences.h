// SPDX-License-Identifier: MIT
#pragma once

#include "editorpair.h"

namespace tavendro::parity {

// A difference the box keeps, where the line edit is plainly at fault or where the length the
// box allows forces it: with its reason, where it applies (left out of random runs), a sequence
// that shows it (a row that must still diverge) and a state of the line edit it leads to that
// ends a sequence.
struct KeptDifference {
    const char* name;
    const char* reason;
    Skip applies;
    QList<Action> shows;
    Stop stops = {};
};

// The one list of them.
const QList<KeptDifference>& keptDifferences();
bool keptDifferenceApplies(const Moment& moment);
bool keptDifferenceStops(const State& lineEdit);

} // namespace tavendro::parity
