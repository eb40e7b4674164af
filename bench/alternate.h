// SPDX-License-Identifier: MIT
#pragma once

// The state most of the benchmark measures: "Alternate" chosen, "Auto Change" ticked or not, as
// a user's clicks leave them.

#include "window/buildwindow.h"
#include "window/form1.h"

#include <QCheckBox>
#include <QRadioButton>

namespace bench {

inline void chooseAlternate(tavendro::Form1& form, bool autoChange = true)
{
    tavendro::control<QRadioButton>(form.window(), "Option3").click();
    auto* check = &tavendro::control<QCheckBox>(form.window(), "Check1");
    if (check->isChecked() != autoChange)
        check->click();
}

} // namespace bench
