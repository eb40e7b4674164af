// SPDX-License-Identifier: MIT
#include "common/random.h"

#include <QRandomGenerator>
#include <cmath>
#include <utility>

namespace tavendro {

RandomSequence::RandomSequence(Generator generator)
    : m_generator(std::move(generator))
{
}

float RandomSequence::next()
{
    return m_generator();
}

RandomSequence::Generator systemRandom()
{
    // 24 random bits scaled by 2^-24: exactly uniform over the floats k / 2^24, always below 1,
    // where rounding a double in [0, 1) to float could give 1.
    return
        [] { return static_cast<float>(QRandomGenerator::global()->generate() >> 8) * 0x1p-24f; };
}

int RandomComponent(RandomSequence& sequence)
{
    // In double, 255 x r for the largest float below 1 stays below 255.
    return static_cast<int>(std::floor(255.0 * double { sequence.next() }));
}

} // namespace tavendro
