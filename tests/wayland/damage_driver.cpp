// SPDX-License-Identifier: MIT
// The program's window in one animated state, for a test that reads what each frame damages
// from the client's protocol log. Prints the pixel sizes of the banner and its panel and the
// most a tick moves the banner, then runs until killed.
// Usage: tst_damage_driver colour|alternate|auto
//   colour     no direction chosen: each tick changes only the banner's colour (the banner is
//              put wholly inside its panel first)
//   alternate  Alternate chosen: the banner moves and changes colour
//   auto       Alternate and Auto Change: the panel takes a new colour too

#include "widgets/framewidget.h"
#include "widgets/labelwidget.h"
#include "widgets/twips.h"
#include "window/buildwindow.h"
#include "window/form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <cmath>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const char* mode = argc > 1 ? argv[1] : "colour";
    tavendro::Form1 form;
    QWidget& window = form.window();
    if (std::strcmp(mode, "colour") == 0) {
        form.Label4.setLeft((form.Frame2.width() - form.Label4.width()) / 2);
    } else {
        tavendro::control<QRadioButton>(window, "Option3").click();
        if (std::strcmp(mode, "auto") == 0)
            tavendro::control<QCheckBox>(window, "Check1").click();
    }
    window.show();
    const QWidget& banner = tavendro::control<tavendro::LabelWidget>(window, "Label4");
    const QWidget& panel = tavendro::control<tavendro::FrameWidget>(window, "Frame2");
    // A tick moves the banner 100 twips; its pixel edges round either way.
    const int step = tavendro::twipsToPixels(100, window.logicalDpiX()) + 1;
    std::printf("banner=%dx%d panel=%dx%d step=%d\n", banner.width(), banner.height(),
        panel.width(), panel.height(), step);
    std::fflush(stdout);
    return QApplication::exec();
}
