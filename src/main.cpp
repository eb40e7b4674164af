// SPDX-License-Identifier: MIT
#include "widgets/fixedframehints.h"
#include "widgets/launcherid.h"
#include "window/display.h"
#include "window/form1.h"
#include "window/runtimedir.h"
#include "window/sessionbus.h"
#include "window/warmup.h"
#include "window/windowicon.h"

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <optional>
#include <vector>

int main(int, char**)
{
    // The environment is settled before the warm-up's thread reads it.
    tavendro::settleRuntimeDir();
    tavendro::startNoSessionBus();
    tavendro::WarmUp warmUp;
    const auto environment = tavendro::DisplayEnvironment::fromProcess();
    const tavendro::DisplayChoice display
        = tavendro::chooseDisplay(environment, tavendro::DisplayProbes::system());
    if (!display.problem.empty()) {
        std::fprintf(stderr, "%s\n", display.problem.c_str());
        return 1;
    }

    // The program takes no arguments: the toolkit's only option is the platform chosen above.
    std::string platform = display.platform;
    char name[] = "tavendro";
    char platformOption[] = "-platform";
    std::vector<char*> arguments { name };
    if (!platform.empty())
        arguments.insert(arguments.end(), { platformOption, platform.data() });
    arguments.push_back(nullptr);
    int argc = static_cast<int>(arguments.size()) - 1;

    QApplication::setDesktopFileName(QString::fromLatin1(tavendro::kDesktopId));
    warmUp.wait();
    std::optional<tavendro::QuietRuntimeDirLookup> quiet(std::in_place);
    QApplication app(argc, arguments.data());
    quiet.reset();
    QApplication::setApplicationName(QStringLiteral("Tavendro"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));

    tavendro::Form1 form;
    tavendro::nameLauncher(form.window(), tavendro::kDesktopId);
    form.window().show();
    tavendro::keepFrameInSizeHints(form.window());
    return QApplication::exec();
}
