// SPDX-License-Identifier: MIT
#include "qtrules.h"

#include <QLibraryInfo>
#include <array>

namespace tavendro::qtrules {

namespace {

using enum Decided;

constexpr std::array kEntries = {
    Entry { Rule::FusionBorderImage, "fusion-border-image",
        "Fusion's group-box border image (fusion_groupbox.png) built from its pixels, laid out "
        "by qDrawBorderPixmap with 6-pixel tiles, so that no image plugin is loaded to draw it",
        "QFusionStyle::drawPrimitive(PE_FrameGroupBox)", "src/widgets/framewidget.cpp", Unchanged },
    Entry { Rule::GroupBoxFrameBelowTitle, "group-box-frame-below-title",
        "SC_GroupBoxFrame starts below the title and the border image is laid on it as it is; "
        "before, the frame was the whole box and the image was moved down by the title's height",
        "QFusionStyle::subControlRect(SC_GroupBoxFrame), drawPrimitive(PE_FrameGroupBox)",
        "src/widgets/framewidget.cpp", AtRunTime, 6, 8 },
    Entry { Rule::GroupBoxBorderClippedAtTitle, "group-box-border-clipped-at-title",
        "the border is kept out of the title's upper half; before 6.8 it never reached the "
        "title, so the same clip serves both",
        "QFusionStyle::drawComplexControl(CC_GroupBox)", "src/widgets/framewidget.cpp", Unchanged },
    Entry { Rule::HighContrastGroupBox, "high-contrast-group-box",
        "with the desktop's high contrast on, the style draws the border itself (a plain line "
        "from 6.11); the preference is public from 6.10",
        "QStyleHints::accessibility()->contrastPreference(), "
        "QFusionStyle::drawComplexControl(CC_GroupBox)",
        "src/widgets/framewidget.cpp", AtBuildTime, 6, 10 },
    Entry { Rule::ColourSchemeApi, "colour-scheme-api",
        "the desktop's light or dark scheme, and its changes, reported by the style hints",
        "QStyleHints::colorScheme, colorSchemeChanged", "src/widgets/colourscheme.cpp", AtBuildTime,
        6, 5 },
    Entry { Rule::AccentRole, "accent-role", "the palette's Accent role, set as Fusion sets it",
        "QPalette::Accent, qt_fusionPalette", "src/widgets/colourscheme.cpp", AtBuildTime, 6, 6 },
    Entry { Rule::FusionPalette, "fusion-palette",
        "Fusion's light and dark palettes, which Qt derives for the theme's scheme of the "
        "moment only",
        "qt_fusionPalette in qplatformtheme.cpp", "src/widgets/colourscheme.cpp", Unchanged },
    Entry { Rule::PortalColourScheme, "portal-colour-scheme",
        "where Qt reports no scheme, the desktop portal's: Qt's GNOME theme (6.5 to 6.8 at least; "
        "not 6.11) takes the "
        "scheme from the GTK theme's name only, not from the portal's color-scheme",
        "QGnomeThemePrivate::updateColorScheme in qgenericunixthemes.cpp",
        "src/widgets/colourscheme.cpp", Unchanged },
    Entry { Rule::LineEditKeyOrder, "line-edit-key-order",
        "which standard key a key press is, and in which order they are tried",
        "QWidgetLineControl::processKeyEvent", "src/widgets/textbox/textboxkeymap.cpp", Unchanged },
    Entry { Rule::WordDeleteOnlySelection, "word-delete-only-selection",
        "Ctrl+Backspace and Ctrl+Delete over a selection delete only the selection; before "
        "6.8 they first extended it by a word",
        "QWidgetLineControl::processKeyEvent (DeleteStartOfWord, DeleteEndOfWord)",
        "src/widgets/textbox/textboxkeymap.cpp", AtRunTime, 6, 8 },
    Entry { Rule::AcceptableInput, "acceptable-input",
        "which key presses type their text (Ctrl and Ctrl+Shift never do, formatting "
        "characters always do)",
        "QInputControl::isAcceptableInput", "src/widgets/textbox/textboxkeymap.cpp", Unchanged },
    Entry { Rule::ShortcutOverride, "shortcut-override",
        "the keys a line edit takes before the window's shortcuts",
        "QWidgetLineControl::processShortcutOverrideEvent", "src/widgets/textbox/textboxkeymap.cpp",
        Unchanged },
    Entry { Rule::ObjectReplacementDrawn, "object-replacement-drawn",
        "the object replacement character is drawn as the font draws it; before 6.8 it was "
        "shown as a space, as control characters still are",
        "QWidgetLineControl::updateDisplayText", "src/widgets/textbox/textboxlayout.cpp", AtRunTime,
        6, 8 },
    Entry { Rule::LineEditPainting, "line-edit-painting",
        "where the line and the caret are drawn: centred by the taller of the font and its "
        "line, the scroll in whole pixels",
        "QLineEdit::paintEvent", "src/widgets/textbox/textboxview.cpp, textboxlayout.cpp",
        Unchanged },
    Entry { Rule::LineEditPointer, "line-edit-pointer",
        "presses, drags, double and triple clicks, the primary selection and drops",
        "QLineEdit::mousePressEvent and the rest of its pointer handlers",
        "src/widgets/textbox/textboxpointer.cpp", Unchanged },
    Entry { Rule::LineEditInputMethod, "line-edit-input-method",
        "a preedit replaces the selection, a commit goes where the preedit began",
        "QWidgetLineControl::processInputMethodEvent", "src/widgets/textbox/textboxinput.cpp",
        Unchanged },
    Entry { Rule::LineEditAccessibilityEvents, "line-edit-accessibility-events",
        "a caret event only when the caret has moved and no text is selected; a selection "
        "event carries the caret",
        "QWidgetLineControl::emitCursorPositionChanged", "src/widgets/textbox/textboxwidget.cpp",
        Unchanged },
    Entry { Rule::WordSteps, "word-steps",
        "where Ctrl+Left and Ctrl+Right stop: at the start of words and at spaces only",
        "QTextEngine word boundaries as QWidgetLineControl::cursorWordForward uses them",
        "src/widgets/textbox/textboxsteps.cpp", Unchanged },
    Entry { Rule::TailoredGraphemeStops, "tailored-grapheme-stops",
        "a run of Thai, Indic, Tibetan, Myanmar or Khmer text takes in the neutral characters "
        "around it, and its syllable rules put a boundary at every code unit of those, inside "
        "surrogate pairs too; the box keeps only the stops the default rules also find there",
        "QTextBoundaryFinder (Grapheme), the tailoring in qunicodetools.cpp",
        "src/widgets/text/graphemestops.cpp", Unchanged },
    Entry { Rule::LineEditClassPalette, "line-edit-class-palette",
        "a platform theme may give line edits a palette of their own (GTK's does on 6.8 and 6.11, "
        "not on 6.4); "
        "on a scheme switch Qt drops the class palettes, tells every widget, then sets them "
        "again and tells only those classes",
        "QApplication::palette(\"QLineEdit\"), QApplicationPrivate::setPalette_helper",
        "src/widgets/textbox/textboxview.cpp", Unchanged },
    Entry { Rule::LoneSurrogateEncoding, "lone-surrogate-encoding",
        "the bytes QString writes for half a surrogate pair: '?' in UTF-8 up to 6.8, nothing "
        "from 6.11",
        "QUtf8::convertFromUnicode", "src/widgets/text/textbuffer.cpp", Measured },
    Entry { Rule::PlatformList, "platform-list",
        "QT_QPA_PLATFORM as a list of platforms tried in turn, each with options after ':'; "
        "Qt aborts only when none starts",
        "QGuiApplicationPrivate::createPlatformIntegration", "src/window/display.cpp", Unchanged },
    Entry { Rule::RuntimeDirectoryAtStart, "runtime-directory-at-start",
        "Qt 6.4's start looks up the runtime directory (for a flatpak-info file), warning and "
        "making /tmp/runtime-USER when XDG_RUNTIME_DIR is unset; the program settles the "
        "variable the same way whether a version looks or not",
        "checkNeedPortalSupport in qguiapplication.cpp, QStandardPaths::writableLocation",
        "src/window/runtimedir.cpp", Unchanged },
    Entry { Rule::SessionBusAutolaunch, "session-bus-autolaunch",
        "libdbus, which Qt's accessibility bridge asks for the session bus, launches a bus of "
        "its own where there is no address and no bus socket in the runtime directory",
        "libdbus _dbus_lookup_session_address (not Qt's: the library Qt's bus module loads)",
        "src/window/sessionbus.cpp", Unchanged },
    Entry { Rule::XcbClipboardIncr, "xcb-clipboard-incr",
        "the property type and the announced size Qt's X11 clipboard sends for a long text, "
        "which the tests' hostile owner sends the same way",
        "QXcbClipboard::handleSelectionRequest", "src/widgets/text/x11/x11selectionserver.cpp",
        Unchanged },
};

constexpr bool inRuleOrder()
{
    for (std::size_t i = 0; i < kEntries.size(); ++i) {
        if (static_cast<std::size_t>(kEntries[i].rule) != i)
            return false;
    }
    return true;
}
static_assert(inRuleOrder(), "one row a rule, in the order of Rule");

constexpr bool builtWithNewer(Rule rule)
{
    const Entry& row = kEntries[static_cast<std::size_t>(rule)];
    return row.decided == AtBuildTime
        && QT_VERSION >= QT_VERSION_CHECK(row.sinceMajor, row.sinceMinor, 0);
}
static_assert(TAVENDRO_QT_HAS_COLOUR_SCHEME == builtWithNewer(Rule::ColourSchemeApi));
static_assert(TAVENDRO_QT_HAS_ACCENT_ROLE == builtWithNewer(Rule::AccentRole));
static_assert(TAVENDRO_QT_HAS_CONTRAST_PREFERENCE == builtWithNewer(Rule::HighContrastGroupBox));

} // namespace

std::span<const Entry> entries()
{
    return kEntries;
}

const Entry& entry(Rule rule)
{
    return kEntries[static_cast<std::size_t>(rule)];
}

bool holds(Rule rule, const QVersionNumber& qt)
{
    const Entry& row = entry(rule);
    Q_ASSERT(row.decided == AtRunTime);
    return qt >= QVersionNumber(row.sinceMajor, row.sinceMinor);
}

bool holds(Rule rule)
{
    static const QVersionNumber running = QLibraryInfo::version();
    return holds(rule, running);
}

} // namespace tavendro::qtrules
