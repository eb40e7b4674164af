// SPDX-License-Identifier: MIT
#include "paintchecks.h"

#include "drawncolours.h"
#include "inputpaths.h"

#include <algorithm>
#include <cstdlib>

namespace tavendro::fuzz {

namespace {

// Prime, so that sampled events drift through the 256-tick colour cycle and the random
// sequence's period instead of meeting the same phase each time.
constexpr int kEveryFewEvents = 61;

QColor colourOf(const std::array<int, 3>& components)
{
    return QColor(components[0], components[1], components[2]);
}

QString describe(const QColor& colour)
{
    return QStringLiteral("(%1, %2, %3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

// Glyphs in colours this far apart show in pixels that are not the background's, whatever
// antialiasing does to their edges.
bool farApart(const QColor& a, const QColor& b)
{
    constexpr int kApart = 48;
    return std::max({ std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
               std::abs(a.blue() - b.blue()) })
        >= kApart;
}

// A caption whose first character surely leaves ink in the banner's first line: not a space or
// a mark that draws nothing, nor a line break pushing the text below the box.
bool startsWithInk(const QString& caption)
{
    if (caption.isEmpty())
        return false;
    const char16_t first = caption.front().unicode();
    return (first >= u'0' && first <= u'9') || (first >= u'A' && first <= u'Z')
        || (first >= u'a' && first <= u'z');
}

} // namespace

PaintChecks::PaintChecks(Form1& form)
{
    // The toolkit's colours are the same in every window of the run: read them once.
    static const std::array kDefaults { drawnBannerForeground(form),
        test::drawnBannerBackground(form), drawnPanelBackground(form) };
    m_defaultText = kDefaults[0];
    m_defaultBackground = kDefaults[1];
    m_defaultPanel = kDefaults[2];
}

QString PaintChecks::problemAfter(
    Form1& form, const Snapshot& before, const Snapshot& after, const Event& event)
{
    const bool tick = event.kind == EventKind::Tick;
    const bool backgroundWritten = (tick && before.autoChange == 1) || appliesTheBoxes(event);
    const bool sampled = ++m_events % kEveryFewEvents == 0;
    // The first tick gives the text its colour; a counter's wrap is where a colour can go wrong.
    const bool textColourNew = tick && (!m_ticked || std::ranges::count(after.fore, 0) > 0);
    m_ticked |= tick;
    m_backgroundSet |= backgroundWritten;

    if (textColourNew || sampled) {
        if (QString problem = textColourProblem(form, after); !problem.isEmpty())
            return problem;
    }
    if (backgroundWritten || sampled) {
        if (QString problem = backgroundProblem(form, after); !problem.isEmpty())
            return problem;
    }
    if (after.caption != before.caption || sampled)
        return captionProblem(form, after);
    return {};
}

QString PaintChecks::textColourProblem(Form1& form, const Snapshot& after) const
{
    const QColor expected = m_ticked ? colourOf(after.fore) : m_defaultText;
    const QColor drawn = drawnBannerForeground(form);
    if (drawn == expected)
        return {};
    return QStringLiteral("the banner draws its text in %1, not in %2")
        .arg(describe(drawn), describe(expected));
}

QString PaintChecks::backgroundProblem(Form1& form, const Snapshot& after) const
{
    const QColor banner = test::drawnBannerBackground(form);
    const QColor panel = drawnPanelBackground(form);
    const QColor expectedBanner = m_backgroundSet ? colourOf(after.back) : m_defaultBackground;
    const QColor expectedPanel = m_backgroundSet ? colourOf(after.back) : m_defaultPanel;
    if (banner == expectedBanner && panel == expectedPanel)
        return {};
    return QStringLiteral("the banner shows %1 and the panel %2 where %3 and %4 are due")
        .arg(describe(banner), describe(panel), describe(expectedBanner), describe(expectedPanel));
}

QString PaintChecks::captionProblem(Form1& form, const Snapshot& after) const
{
    const QColor text = m_ticked ? colourOf(after.fore) : m_defaultText;
    const QColor background = m_backgroundSet ? colourOf(after.back) : m_defaultBackground;
    if (!startsWithInk(after.caption) || !farApart(text, background))
        return {};
    const QString problem = test::bannerDrawProblem(form, text);
    return problem.isEmpty() ? problem : QStringLiteral("the banner draws wrong: %1").arg(problem);
}

} // namespace tavendro::fuzz
