// SPDX-License-Identifier: MIT
#include "tickchecks.h"

#include "inputpaths.h"

#include <cmath>

namespace tavendro::fuzz {

namespace {

using Components = std::array<int, 3>;

// The colour value of three components, red in the lowest byte.
ColourValue packed(const Components& colour)
{
    return colour[0] + 256 * colour[1] + 65536 * colour[2];
}

QString describe(const Components& colour)
{
    return QStringLiteral("(%1, %2, %3)").arg(colour[0]).arg(colour[1]).arg(colour[2]);
}

// floor(255 r) for the three numbers drawn from first on, worked out exactly.
Components drawnComponents(std::span<const float> draws, std::size_t first)
{
    Components drawn {};
    for (std::size_t i = 0; i < drawn.size(); ++i)
        drawn[i] = static_cast<int>(std::floor(255.0 * double { draws[first + i] }));
    return drawn;
}

QString motionProblem(const Snapshot& before, const Snapshot& after, const Event& event)
{
    const Motion expected = event.kind == EventKind::Tick
        ? expectedMotion(before.motion, before.direction)
        : before.motion;
    if (after.motion.left == expected.left && after.motion.headingLeft == expected.headingLeft)
        return {};
    return QStringLiteral("the banner went from Left %1 heading %2 (direction %3) to Left %4 "
                          "heading %5, not to %6 heading %7")
        .arg(before.motion.left)
        .arg(before.motion.headingLeft)
        .arg(static_cast<int>(before.direction))
        .arg(after.motion.left)
        .arg(after.motion.headingLeft)
        .arg(expected.left)
        .arg(expected.headingLeft);
}

QString counterProblem(const Snapshot& before, const Snapshot& after, const Event& event)
{
    Components expected = before.fore;
    if (event.kind == EventKind::Tick) {
        for (int& counter : expected)
            counter = counter == 255 ? 0 : counter + 1;
    }
    if (after.fore == expected)
        return {};
    return QStringLiteral("the text-colour counters went from %1 to %2, not to %3")
        .arg(describe(before.fore), describe(after.fore), describe(expected));
}

QString backgroundProblem(
    const Snapshot& before, const Snapshot& after, const Event& event, std::span<const float> draws)
{
    const bool autoChange = event.kind == EventKind::Tick && before.autoChange == 1;
    const std::size_t drawn = autoChange ? 3 : 0;
    if (after.draws != before.draws + drawn)
        return QStringLiteral("%1 random numbers drawn where %2 were due")
            .arg(after.draws - before.draws)
            .arg(drawn);
    Components expected = before.back;
    if (autoChange)
        expected = drawnComponents(draws, before.draws);
    else if (appliesTheBoxes(event))
        for (int i = 0; i < 3; ++i)
            expected[i] = test::expectedComponent(after.boxes[i].text);
    if (after.back != expected)
        return QStringLiteral("the background components went from %1 to %2, not to %3")
            .arg(describe(before.back), describe(after.back), describe(expected));
    const ColourValue panel
        = autoChange || appliesTheBoxes(event) ? packed(expected) : before.panel;
    if (after.panel != panel)
        return QStringLiteral("the panel's colour went from %1 to %2, not to %3")
            .arg(before.panel)
            .arg(after.panel)
            .arg(panel);
    return {};
}

QString controlProblem(const Snapshot& before, const Snapshot& after, const Event& event)
{
    if (after.directionsSelected > 1)
        return QStringLiteral("%1 directions are selected").arg(after.directionsSelected);
    // A click on a check box turns it over and a click on an option button selects it; nothing
    // else changes either (Auto Change is Check1, the directions Option1 to Option3).
    const bool onOption
        = event.kind == EventKind::Click && event.clicked->kind == ControlKind::OptionButton;
    const auto& checkable = checkableControls();
    for (std::size_t i = 0; i < checkable.size(); ++i) {
        const ControlRow& row = *checkable[i];
        const bool clicked = event.kind == EventKind::Click && event.clicked == &row;
        const bool was = before.checked[i];
        const bool is = after.checked[i];
        const QString name = QString::fromUtf8(row.name.data(), qsizetype(row.name.size()));
        if (row.kind == ControlKind::CheckBox && is != (was != clicked))
            return QStringLiteral("%1 is %2 %3 a click on it")
                .arg(name, is ? u"checked" : u"unchecked", clicked ? u"after" : u"without");
        if (row.kind == ControlKind::OptionButton && clicked && !is)
            return QStringLiteral("a click on %1 left it unselected").arg(name);
        if (row.kind == ControlKind::OptionButton && !onOption && is != was)
            return QStringLiteral("%1 was %2 without a click on an option")
                .arg(name, is ? u"selected" : u"unselected");
    }
    if (after.startLeft != motion::kStartLeft)
        return QStringLiteral("StartLeft is %1").arg(after.startLeft);
    return {};
}

} // namespace

QString motionAndColourProblem(
    const Snapshot& before, const Snapshot& after, const Event& event, std::span<const float> draws)
{
    for (const auto& problem : { controlProblem(before, after, event),
             motionProblem(before, after, event), counterProblem(before, after, event),
             backgroundProblem(before, after, event, draws) }) {
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}

QString startProblem(const Snapshot& start, std::span<const float> draws)
{
    if (start.draws != 3)
        return QStringLiteral("start-up drew %1 random numbers, not 3").arg(start.draws);
    if (start.fore != drawnComponents(draws, 0))
        return QStringLiteral("the text colour starts at %1, not at the first three draws %2")
            .arg(describe(start.fore), describe(drawnComponents(draws, 0)));
    if (start.motion.left != motion::kStartLeft || start.motion.headingLeft != 0
        || start.startLeft != motion::kStartLeft)
        return QStringLiteral("the banner starts at Left %1 heading %2, StartLeft %3")
            .arg(start.motion.left)
            .arg(start.motion.headingLeft)
            .arg(start.startLeft);
    if (start.directionsSelected != 0 || start.autoChange != 0)
        return QStringLiteral("a direction or Auto Change is on at start-up");
    for (const BoxState& box : start.boxes) {
        if (box.text != u"0")
            return QStringLiteral("a colour box starts with %1").arg(box.text);
    }
    if (start.message != u"Type your message here" || start.caption != start.message)
        return QStringLiteral("the message starts as %1, the banner as %2")
            .arg(start.message, start.caption);
    return {};
}

} // namespace tavendro::fuzz
