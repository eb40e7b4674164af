// SPDX-License-Identifier: MIT
// The cost of drawing the banner for captions of different lengths: setting the caption, the
// first paint after it (which lays the text out) and the paints after that (which reuse it).
// Usage: bench_frame REPETITIONS LENGTH...
// Prints one line a length: length=... set_us=... first_us=... paint_us=...

#include "support.h"
#include "widgets/labelwidget.h"
#include "window/form1.h"

#include <QApplication>
#include <QImage>

namespace {

constexpr int kCaptionChanges = 5;

double microseconds(const QElapsedTimer& clock)
{
    return static_cast<double>(clock.nsecsElapsed()) * 1e-3;
}

void measure(tavendro::Form1& form, QWidget& banner, qsizetype length, int repetitions)
{
    QImage image(banner.size(), QImage::Format_RGB32);
    // Two captions of the same length that differ, so that each change is a real one.
    const QString captions[] = { bench::message(length), bench::message(length + 1).mid(1) };
    std::vector<double> set;
    std::vector<double> first;
    for (int change = 0; change < kCaptionChanges; ++change) {
        QElapsedTimer clock;
        clock.start();
        form.Label4.setCaption(captions[change % 2]);
        set.push_back(microseconds(clock));
        clock.restart();
        banner.render(&image);
        first.push_back(microseconds(clock));
    }
    std::vector<double> paints;
    for (int repetition = 0; repetition < repetitions; ++repetition) {
        QElapsedTimer clock;
        clock.start();
        banner.render(&image);
        paints.push_back(microseconds(clock));
    }
    std::printf("length=%lld set_us=%.1f first_us=%.1f paint_us=%.2f\n",
        static_cast<long long>(length), bench::median(set), bench::median(first),
        bench::median(paints));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s REPETITIONS LENGTH...\n", argv[0]);
        return 2;
    }
    const int repetitions = std::atoi(argv[1]);
    tavendro::Form1 form;
    form.Timer1.setEnabled(false);
    if (!bench::showAndWait(form.window()))
        return 1;
    auto* banner = form.window().findChild<tavendro::LabelWidget*>(QStringLiteral("Label4"));
    for (int index = 2; index < argc; ++index)
        measure(form, *banner, std::atoll(argv[index]), repetitions);
    return 0;
}
