#include "common/random.h"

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

int RandomComponent(RandomSequence& sequence)
{
    // In double, 255 x r for the largest float below 1 stays below 255.
    return static_cast<int>(std::floor(255.0 * double { sequence.next() }));
}

} // namespace tavendro
