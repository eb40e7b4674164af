// SPDX-License-Identifier: MIT
// What the scripts that drive the real window read from the layout table, so that they follow it:
//   print_layout size        the client area in pixels at 96 dpi, as WIDTHxHEIGHT
//   print_layout tab-stops   each stop of Tab in a window just started, in order, as the AT-SPI
//                            client names the focused control: "ROLE: NAME"

#include "layoutrows.h"
#include "widgets/twips.h"

#include <cstdio>
#include <cstring>

using namespace tavendro;
using namespace tavendro::test;

namespace {

const char* atspiRole(ControlKind kind)
{
    switch (kind) {
    case ControlKind::TextBox:
        return "text";
    case ControlKind::OptionButton:
        return "radio button";
    case ControlKind::CheckBox:
        return "check box";
    case ControlKind::CommandButton:
        return "push button";
    default:
        return "?";
    }
}

} // namespace

int main(int argc, char** argv)
{
    const char* what = argc == 2 ? argv[1] : "";
    if (std::strcmp(what, "size") == 0) {
        const FormDefinition& form = formDefinition();
        std::printf("%dx%d\n", twipsToPixels(static_cast<float>(form.clientWidth), 96),
            twipsToPixels(static_cast<float>(form.clientHeight), 96));
        return 0;
    }
    if (std::strcmp(what, "tab-stops") == 0) {
        for (const ControlRow* stop : tabStops())
            std::printf("%s: %s\n", atspiRole(stop->kind), qPrintable(spokenName(*stop)));
        return 0;
    }
    std::fprintf(stderr, "usage: print_layout size|tab-stops\n");
    return 2;
}
