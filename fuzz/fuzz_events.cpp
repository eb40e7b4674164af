// SPDX-License-Identifier: MIT
// libFuzzer entry: each input is a script of user events (see eventscript.h) performed on a
// fresh window, offscreen; the first broken invariant aborts the run with its description.

#include "eventscript.h"
#include "invariants.h"
#include "window/form1.h"

#include <QApplication>
#include <QClipboard>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// The edges of [0, 1) and a few values between, in turn: the random background and the start-up
// text colour reach their extremes early.
tavendro::RandomSequence::Generator edgeRandom()
{
    static constexpr std::array kValues { 0.0f, 0x1.fffffep-1f, 0.5f, 1.0f / 255.0f,
        254.0f / 255.0f, 0.25f, 0.999f, 0.1f };
    return [next = std::size_t { 0 }]() mutable { return kValues[next++ % kValues.size()]; };
}

// Events the widgets do not take (key releases, keys on a box that ignores them) make QtTest
// warn; thousands of runs a second would drown the fuzzer's own output.
void quietWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg || type == QtWarningMsg || type == QtInfoMsg)
        return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

[[noreturn]] void fail(const QString& problem, int event)
{
    std::fprintf(stderr, "invariant broken after event %d: %s\n", event, qPrintable(problem));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietWarnings);
    static int argc = 1;
    static char name[] = "fuzz_events";
    static char* argv[] = { name, nullptr };
    // Lives as long as the process: libFuzzer ends it with exit().
    new QApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QGuiApplication::clipboard()->clear();
    std::vector<float> draws;
    auto form = std::make_unique<tavendro::Form1>([&draws, next = edgeRandom()]() mutable {
        draws.push_back(next());
        return draws.back();
    });
    form->Timer1.setEnabled(false); // only the script's own ticks

    tavendro::fuzz::EventScript script({ data, size });
    tavendro::fuzz::Invariants invariants(*form, draws);
    if (const QString problem = invariants.brokenAtStart(*form); !problem.isEmpty())
        fail(problem, 0);
    for (int event = 1; !script.finished(); ++event) {
        invariants.before(*form);
        const tavendro::fuzz::Event performed = script.performNext(*form);
        if (const QString problem = invariants.brokenAfter(*form, performed); !problem.isEmpty())
            fail(problem, event);
    }
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
