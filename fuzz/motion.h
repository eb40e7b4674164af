// SPDX-License-Identifier: MIT
#pragma once

// Where one tick must leave the banner, worked out by hand for the window as laid out: the panel
// 4650 twips wide, the banner 1185 wide and starting at -1125, a step of 100. The checks compare
// the window with this, never with the window's own arithmetic.

#include <cstdint>

namespace tavendro::fuzz {

enum class Direction { None, Left, Right, Alternate };

struct Motion {
    float left;
    std::int16_t headingLeft;
};

namespace motion {

constexpr float kStep = 100.0f;
constexpr float kPanelWidth = 4650.0f;
constexpr float kStartLeft = -1125.0f;
// 0 - 1185: a banner left of this has left the panel completely.
constexpr float kGoneLeft = -1185.0f;
// 4650 - 1185: a banner right of this sticks out of the panel's right edge.
constexpr float kTurnLeftBeyond = 3465.0f;

constexpr float stepLeft(float left)
{
    const float moved = left - kStep;
    return moved < kGoneLeft ? kPanelWidth : moved;
}

constexpr float stepRight(float left)
{
    const float moved = left + kStep;
    return moved > kPanelWidth ? kStartLeft : moved;
}

} // namespace motion

constexpr Motion expectedMotion(Motion before, Direction direction)
{
    switch (direction) {
    case Direction::None:
        return before;
    case Direction::Left:
        return { motion::stepLeft(before.left), before.headingLeft };
    case Direction::Right:
        return { motion::stepRight(before.left), before.headingLeft };
    case Direction::Alternate:
        break;
    }
    std::int16_t heading = before.headingLeft;
    if (before.left > motion::kTurnLeftBeyond)
        heading = 1;
    if (before.left < 0)
        heading = 0;
    return { heading == 1 ? motion::stepLeft(before.left) : motion::stepRight(before.left),
        heading };
}

} // namespace tavendro::fuzz

namespace tavendro::fuzz::motion {

// The cases worked by hand, so that the model itself is known right.
static_assert(expectedMotion({ -1125.0f, 0 }, Direction::Left).left == 4650.0f);
static_assert(expectedMotion({ -1085.0f, 0 }, Direction::Left).left == -1185.0f);
static_assert(expectedMotion({ -1185.0f, 0 }, Direction::Left).left == 4650.0f);
static_assert(expectedMotion({ 4550.0f, 0 }, Direction::Right).left == 4650.0f);
static_assert(expectedMotion({ 4650.0f, 0 }, Direction::Right).left == -1125.0f);
static_assert(expectedMotion({ 3375.0f, 0 }, Direction::Alternate).left == 3475.0f);
static_assert(expectedMotion({ 3475.0f, 0 }, Direction::Alternate).left == 3375.0f);
static_assert(expectedMotion({ 3475.0f, 0 }, Direction::Alternate).headingLeft == 1);
static_assert(expectedMotion({ -25.0f, 1 }, Direction::Alternate).left == 75.0f);
static_assert(expectedMotion({ -25.0f, 1 }, Direction::Alternate).headingLeft == 0);
static_assert(expectedMotion({ 300.0f, 1 }, Direction::None).left == 300.0f);

} // namespace tavendro::fuzz::motion
