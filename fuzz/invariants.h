// SPDX-License-Identifier: MIT
#pragma once

// What must hold after every event, whatever the user did before it: each rule of the window,
// checked against the state just before the event.

#include "eventscript.h"
#include "paintchecks.h"
#include "snapshot.h"

#include <QString>
#include <vector>

namespace tavendro {
class Form1;
}

namespace tavendro::fuzz {

class Invariants {
public:
    // draws: every random number the form has drawn, growing as it draws more.
    Invariants(Form1& form, const std::vector<float>& draws);

    // Empty when the window is as start-up leaves it, else what is wrong.
    QString brokenAtStart(Form1& form);
    // Notes the window's state just before an event.
    void before(Form1& form);
    // Empty when every invariant holds after the event, else the first one broken.
    QString brokenAfter(Form1& form, const Event& event);

private:
    const std::vector<float>& m_draws;
    Snapshot m_before;
    PaintChecks m_paint;
};

} // namespace tavendro::fuzz
