// SPDX-License-Identifier: MIT
// Calls the tick handler a given number of times on the shown window, running events between
// calls as the timer would, so that a profiler can count what one call costs, alone
// (--toggle-collect='tavendro::Timer1_Timer*') or with the painting it causes
// (--toggle-collect='*driveTicks*').
// Usage: bench_tick_instructions TICKS [auto]   ("auto" ticks "Auto Change"; "Alternate" is always
// selected)

#include "alternate.h"
#include "animation/tick.h"
#include "support.h"
#include "window/form1.h"

#include <QApplication>
#include <cstring>

namespace {

// Kept out of line so that a profiler can count exactly the ticks and what they paint.
[[gnu::noinline]] void driveTicks(tavendro::Form1& form, int ticks)
{
    for (int tick = 0; tick < ticks; ++tick) {
        tavendro::Timer1_Timer(form);
        QCoreApplication::processEvents();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int ticks = argc > 1 ? std::atoi(argv[1]) : 1000;
    const bool autoChange = argc > 2 && std::strcmp(argv[2], "auto") == 0;
    tavendro::Form1 form;
    form.Timer1.setEnabled(false);
    if (!bench::showAndWait(form.window()))
        return 1;
    bench::chooseAlternate(form, autoChange);
    driveTicks(form, ticks);
    std::printf("ticks=%d left=%.0f\n", ticks, static_cast<double>(form.Label4.left()));
    return 0;
}
