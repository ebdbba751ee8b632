#pragma once

#include <cstdint>

namespace polycover {

// The minimal standard generator (multiplier 16807, modulus 2^31 - 1). Every
// routine that draws random numbers makes its own engine from next_seed(), so
// no random state survives between calls.
class MinStdRandom {
public:
    explicit MinStdRandom(std::uint64_t seed);

    // Next raw output, in 1 .. 2147483646.
    std::uint32_t next();
    // Uniform on [a, b): two outputs combined by the canonical-number rule for 53-bit doubles.
    double uniform(double a, double b);
    // Uniform on the closed range [lo, hi], by rejection so that no value is favoured.
    long long uniform_int(long long lo, long long hi);

private:
    std::uint32_t mState;
};

// Seed for a fresh engine: the low bits of the system clock in nanoseconds,
// or, after --seed, the next value of a deterministic sequence.
std::uint64_t next_seed();

}  // namespace polycover
