// SPDX-License-Identifier: MIT
#pragma once

// What must hold after every event, whatever the user did before it.

#include "eventscript.h"

#include <QString>

namespace tavendro {
class Form1;
}

namespace tavendro::fuzz {

class Invariants {
public:
    // Notes what an event may change, just before it is performed.
    void before(Form1& form);
    // Empty when every invariant holds after an event of this kind, else the first one broken.
    QString brokenAfter(Form1& form, EventKind kind) const;

private:
    QString brokenAfterTick(Form1& form) const;
    QString brokenAfterClick(Form1& form) const;

    QString m_boxes[3]; // Text1..Text3 before the event
    float m_left = 0.0f;
    int m_direction = 0; // the option selected for the event: 0 for none, else 1..3
};

} // namespace tavendro::fuzz
