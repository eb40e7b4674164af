// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace tavendro {

// A uniform sequence in [0, 1). The program never seeds it; tests hand in their own generator.
class RandomSequence {
public:
    using Generator = std::function<float()>;

    explicit RandomSequence(Generator generator);

    float next();

private:
    Generator m_generator;
};

// Uniform floats in [0, 1) from the system's generator, which the program never seeds.
RandomSequence::Generator systemRandom();

// floor(255 x r) for the next r of the sequence: 0..254, never 255.
int RandomComponent(RandomSequence& sequence);

} // namespace tavendro
