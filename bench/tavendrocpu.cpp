// SPDX-License-Identifier: MIT
// The real window with "Alternate" selected and "Auto Change" ticked, driven by its own timer:
// prints the CPU time over a run and the ticks delivered a second.
// Usage: bench_tavendro_cpu SECONDS [plain]   ("plain" leaves "Auto Change" unticked)

#include "support.h"
#include "widgets/frametimer.h"
#include "window/form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <cstring>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    tavendro::Form1 form;
    int ticks = 0;
    auto* timer = form.window().findChild<tavendro::FrameTimer*>(QStringLiteral("Timer1"));
    QObject::connect(timer, &tavendro::FrameTimer::tick, timer, [&ticks] { ++ticks; });
    if (!bench::showAndWait(form.window()))
        return 1;
    form.window().findChild<QRadioButton*>(QStringLiteral("Option3"))->click();
    if (!(argc > 2 && std::strcmp(argv[2], "plain") == 0))
        form.window().findChild<QCheckBox*>(QStringLiteral("Check1"))->click();
    bench::measureCpu(seconds, ticks);
    return 0;
}
