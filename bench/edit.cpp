// SPDX-License-Identifier: MIT
// One character typed at the end (or the start) of a long message: the time until the key has been
// handled (text box, Change handler, banner caption) and until the window has been painted after
// it: both the banner and the box.
// Usage: bench_edit LENGTH KEYSTROKES [end|start]
// Prints: length=... handled_us=... painted_us=...

#include "support.h"
#include "widgets/labelwidget.h"
#include "widgets/textbox/textboxwidget.h"
#include "window/form1.h"

#include <QApplication>
#include <QKeyEvent>
#include <string_view>

namespace {

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const qsizetype length = argc > 1 ? std::atoll(argv[1]) : 1'000'000;
    const int keystrokes = argc > 2 ? std::atoi(argv[2]) : 20;
    const bool atStart = argc > 3 && std::string_view(argv[3]) == "start";
    tavendro::Form1 form;
    form.Timer1.setEnabled(false);
    auto* box = form.window().findChild<tavendro::TextBoxWidget*>(QStringLiteral("Text4"));
    auto* banner = form.window().findChild<tavendro::LabelWidget*>(QStringLiteral("Label4"));
    PaintCounter bannerPaints;
    PaintCounter boxPaints;
    banner->installEventFilter(&bannerPaints);
    box->installEventFilter(&boxPaints);
    form.Text4.setText(bench::message(length));
    if (!bench::showAndWait(form.window()))
        return 1;
    box->setFocus();
    if (atStart)
        box->home(false);
    else
        box->end(false);

    std::vector<double> handled;
    std::vector<double> painted;
    for (int stroke = 0; stroke < keystrokes; ++stroke) {
        const int bannerBefore = bannerPaints.paints;
        const int boxBefore = boxPaints.paints;
        QElapsedTimer clock;
        clock.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(box, &press);
        handled.push_back(static_cast<double>(clock.nsecsElapsed()) * 1e-3);
        // Painted once both the banner and the box have drawn the new text.
        while ((bannerPaints.paints == bannerBefore || boxPaints.paints == boxBefore)
            && clock.elapsed() < 10'000)
            QCoreApplication::processEvents();
        painted.push_back(static_cast<double>(clock.nsecsElapsed()) * 1e-3);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(box, &release);
    }
    const qsizetype expected = length + keystrokes;
    if (form.Text4.text().size() != expected || banner->text().size() != expected) {
        std::fprintf(stderr, "the typed characters did not reach the banner\n");
        return 1;
    }
    std::printf("length=%lld handled_us=%.1f painted_us=%.1f\n", static_cast<long long>(length),
        bench::median(handled), bench::median(painted));
    return 0;
}
