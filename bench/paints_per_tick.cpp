// SPDX-License-Identifier: MIT
// Counts how often each tick paints the banner and its panel: ticks are delivered on the shown
// window with "Alternate" selected and "Auto Change" ticked, running events between them as the
// timer would.
// Usage: bench_paints_per_tick TICKS
// Prints: ticks=... banner_paints=... panel_paints=...

#include "alternate.h"
#include "animation/tick.h"
#include "support.h"
#include "window/buildwindow.h"
#include "window/form1.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int ticks = argc > 1 ? std::atoi(argv[1]) : 1000;
    tavendro::Form1 form;
    form.Timer1.setEnabled(false);
    if (!bench::showAndWait(form.window()))
        return 1;
    bench::chooseAlternate(form);
    QCoreApplication::processEvents();
    bench::PaintCounter banner;
    bench::PaintCounter panel;
    tavendro::control<QWidget>(form.window(), "Label4").installEventFilter(&banner);
    tavendro::control<QWidget>(form.window(), "Frame2").installEventFilter(&panel);
    for (int tick = 0; tick < ticks; ++tick) {
        tavendro::Timer1_Timer(form);
        QCoreApplication::processEvents();
    }
    std::printf("ticks=%d banner_paints=%d panel_paints=%d\n", ticks, banner.paints, panel.paints);
    return 0;
}
