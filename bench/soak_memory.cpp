// SPDX-License-Identifier: MIT
// Many ticks of "Alternate" with "Auto Change" on the shown window, each followed by its paint:
// prints the resident memory after each of the given tick counts.
// Usage: bench_soak_memory TICKS...   (increasing)
// Prints one line a count: ticks=... rss_kb=... us_per_tick=...

#include "alternate.h"
#include "animation/tick.h"
#include "support.h"
#include "window/form1.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    tavendro::Form1 form;
    form.Timer1.setEnabled(false);
    if (!bench::showAndWait(form.window()))
        return 1;
    bench::chooseAlternate(form);
    long done = 0;
    QElapsedTimer clock;
    clock.start();
    for (int index = 1; index < argc; ++index) {
        const long target = std::atol(argv[index]);
        for (; done < target; ++done) {
            tavendro::Timer1_Timer(form);
            QCoreApplication::processEvents();
        }
        std::printf("ticks=%ld rss_kb=%ld us_per_tick=%.2f\n", done, bench::statusKb("VmRSS"),
            static_cast<double>(clock.nsecsElapsed()) * 1e-3 / static_cast<double>(done));
        std::fflush(stdout);
    }
    return 0;
}
