// SPDX-License-Identifier: MIT
#pragma once

#include "editorpair.h"

#include <QVersionNumber>

namespace tavendro::parity {

// A difference the box keeps, where the line edit is plainly at fault or where the length the
// box allows forces it: with its reason, where it applies (left out of random runs), a sequence
// that shows it (a row that must still diverge) and a state of the line edit it leads to that
// ends a sequence; and for one that a later line edit no longer has, the first Qt whose line
// edit agrees with the box, where its sequence is one of the rows that must agree.
struct KeptDifference {
    const char* name;
    const char* reason;
    Skip applies;
    QList<Action> shows;
    Stop stops = {};
    QVersionNumber goneIn = {};
};

// The one list of them.
const QList<KeptDifference>& keptDifferences();
// Whether the running Qt's line edit still has it.
bool isCurrent(const KeptDifference& kept);
bool keptDifferenceApplies(const Moment& moment);
bool keptDifferenceStops(const State& lineEdit);

} // namespace tavendro::parity
