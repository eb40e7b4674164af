// SPDX-License-Identifier: MIT
#pragma once

#include <QVersionNumber>
#include <QtGlobal>
#include <span>
#include <string_view>

// Every piece of Qt's behaviour that the program reproduces by hand or counts on, in one table:
// what it is, the Qt source it follows, the versions where it changed, and whether the program
// decides it when it is built or when it runs. The program is tried on the Qt versions below; a
// new one means reading each row's source in that version (docs/qtrules.md lists the table).
//
// Run time, wherever the rule is behaviour: a build runs on the Qt it finds, and Debian's
// packages of one release may bring a newer minor version than the one it was built with.
// Build time only where the newer rule needs an API that older headers lack.

namespace tavendro::qtrules {

// The Qt versions every row was checked against, the oldest first.
inline constexpr std::string_view kCheckedOn[] = { "6.4", "6.8", "6.11" };

enum class Rule {
    // Fusion's group-box border: its image, drawn from pixels (widgets/framewidget.cpp).
    FusionBorderImage,
    GroupBoxFrameBelowTitle,
    GroupBoxBorderClippedAtTitle,
    HighContrastGroupBox,
    // Fusion's palette for a colour scheme (widgets/colourscheme.cpp).
    ColourSchemeApi,
    AccentRole,
    FusionPalette,
    PortalColourScheme,
    // The line edit the text box follows (widgets/textbox/).
    LineEditKeyOrder,
    WordDeleteOnlySelection,
    AcceptableInput,
    ShortcutOverride,
    ObjectReplacementDrawn,
    LineEditPainting,
    LineEditPointer,
    LineEditInputMethod,
    LineEditAccessibilityEvents,
    WordSteps,
    TailoredGraphemeStops,
    LineEditClassPalette,
    LoneSurrogateEncoding,
    // The start: what Qt's start looks at, before and as it runs (window/).
    PlatformList,
    RuntimeDirectoryAtStart,
    SessionBusAutolaunch,
    // The X11 clipboard's own sender, which the hostile tests and the bench speak as Qt does.
    XcbClipboardIncr,
};

enum class Decided {
    Unchanged, // the same in every version checked: one rule serves all
    AtRunTime, // by the version the program runs on (QLibraryInfo::version())
    AtBuildTime, // by the headers it is built with (QT_VERSION)
    Measured, // by asking the running Qt itself, once
};

struct Entry {
    Rule rule;
    std::string_view name; // as docs/qtrules.md names it
    std::string_view what;
    std::string_view follows; // the Qt source the program follows
    std::string_view where; // the program's file that follows it
    Decided decided;
    // The first version with the newer behaviour, for AtRunTime and AtBuildTime rows.
    int sinceMajor = 0;
    int sinceMinor = 0;
};

// The table, in the order of Rule.
std::span<const Entry> entries();
const Entry& entry(Rule rule);

// Whether a run-time rule's newer behaviour is that of the given Qt, or of the running one.
bool holds(Rule rule, const QVersionNumber& qt);
bool holds(Rule rule);

} // namespace tavendro::qtrules

// The build-time rows, for the preprocessor: each is its row's version, checked against the table
// where it is compiled (qtrules.cpp).
#define TAVENDRO_QT_HAS_COLOUR_SCHEME (QT_VERSION >= QT_VERSION_CHECK(6, 5, 0))
#define TAVENDRO_QT_HAS_ACCENT_ROLE (QT_VERSION >= QT_VERSION_CHECK(6, 6, 0))
#define TAVENDRO_QT_HAS_CONTRAST_PREFERENCE (QT_VERSION >= QT_VERSION_CHECK(6, 10, 0))
