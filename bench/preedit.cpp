// SPDX-License-Identifier: MIT
// An input method's long composition in the message box: a preedit of many characters, underlined,
// its cursor at its end, start or middle, sent to the shown box as one QInputMethodEvent, then the
// empty preedit an input method sends when Escape cancels it. The time from the event's delivery
// to the box's painted frame, and the peak memory over it above the idle window.
// Usage: bench_preedit CHARACTERS [ascii|mixed] [end|start|middle]
// Prints: characters=... utf8_bytes=... shown_ms=... cleared_ms=... peak_growth_mb=...
//         bytes_per_byte=... program_peak_mb=...
//   peak_growth_mb: the peak RSS while it is shown above the idle window's RSS, the preedit's
//   own UTF-16 string (which the event holds) included; program_peak_mb: the same without it.

#include "filler.h"
#include "support.h"
#include "widgets/textbox/textboxwidget.h"
#include "window/buildwindow.h"
#include "window/form1.h"

#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QTextCharFormat>
#include <string_view>

namespace {

// Lets VmHWM start again from the present RSS.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Sends the event and runs events until the box has painted after it: milliseconds.
double showAndTime(QWidget& box, const bench::PaintCounter& paints, QInputMethodEvent& event)
{
    const int before = paints.paints;
    QElapsedTimer clock;
    clock.start();
    QApplication::sendEvent(&box, &event);
    while (paints.paints == before && clock.elapsed() < 60'000)
        QCoreApplication::processEvents();
    return static_cast<double>(clock.nsecsElapsed()) * 1e-6;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const qsizetype characters = argc > 1 ? std::atoll(argv[1]) : 30'000'000;
    const bool mixed = argc > 2 && std::string_view(argv[2]) == "mixed";
    const std::string_view where = argc > 3 ? argv[3] : "end";
    tavendro::Form1 form;
    form.Timer1.setEnabled(false);
    auto* box = &tavendro::control<tavendro::TextBoxWidget>(form.window(), "Text4");
    bench::PaintCounter paints;
    box->installEventFilter(&paints);
    form.Text4.setText(QStringLiteral("A message before the composition"));
    if (!bench::showAndWait(form.window()))
        return 1;
    box->setFocus();
    box->end(false);
    QCoreApplication::processEvents();
    const long idleKb = bench::statusKb("VmRSS");

    const QString preedit
        = mixed ? tavendro::test::mixedFiller(characters) : tavendro::test::filler(characters);
    const qsizetype utf8Bytes = mixed ? preedit.toUtf8().size() : preedit.size();
    const int cursor = where == "start" ? 0
        : where == "middle"             ? static_cast<int>(preedit.size() / 2)
                                        : static_cast<int>(preedit.size());
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    QInputMethodEvent compose(preedit,
        { { QInputMethodEvent::TextFormat, 0, static_cast<int>(preedit.size()), underline },
            { QInputMethodEvent::Cursor, cursor, 1 } });
    QCoreApplication::processEvents();
    const long withStringKb = bench::statusKb("VmRSS");
    resetPeak();
    const double shownMs = showAndTime(*box, paints, compose);
    const long peakKb = std::max(bench::statusKb("VmHWM"), bench::statusKb("VmRSS"));
    if (box->preeditText().size() != preedit.size()) {
        std::fprintf(stderr, "the box does not show the preedit\n");
        return 1;
    }
    QInputMethodEvent cancel(QString(), {});
    const double clearedMs = showAndTime(*box, paints, cancel);
    if (!box->preeditText().isEmpty()) {
        std::fprintf(stderr, "the empty preedit did not clear the composition\n");
        return 1;
    }
    const double growthMb = static_cast<double>(peakKb - idleKb) / 1e3;
    std::printf("characters=%lld utf8_bytes=%lld cursor=%s shown_ms=%.1f cleared_ms=%.1f "
                "peak_growth_mb=%.1f bytes_per_byte=%.2f program_peak_mb=%.1f\n",
        static_cast<long long>(characters), static_cast<long long>(utf8Bytes),
        std::string(where).c_str(), shownMs, clearedMs, growthMb,
        growthMb * 1e6 / static_cast<double>(utf8Bytes),
        static_cast<double>(peakKb - withStringKb) / 1e3);
    return 0;
}
