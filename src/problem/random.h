#pragma once

#include <cstdint>
#include <optional>

namespace polycover {

// The minimal standard generator (multiplier 16807, modulus 2^31 - 1). Every
// routine that draws random numbers makes its own engine from the run's
// SeedSequence, so no random state survives between calls.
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
    std::uint32_t state_;
};

// Where a run's fresh engines take their seeds from: the system clock in
// nanoseconds, or, with a fixed start value, a deterministic sequence (so
// that a cycle-bounded run can be repeated). One per run or search; not
// thread-safe.
class SeedSequence {
public:
    explicit SeedSequence(std::optional<std::uint64_t> start = std::nullopt) : start_(start) {}

    std::uint64_t next();
    // Seeds handed out so far from the fixed sequence.
    std::uint64_t count() const { return count_; }

private:
    std::optional<std::uint64_t> start_;
    std::uint64_t count_ = 0;
};

// The start value of run `run`'s SeedSequence in a start seeded with
// `start`: run 0 takes `start` itself, so that one run seeded with S draws
// what run 0 of any start seeded with S draws; every other run a value mixed
// from `start` and its number alone. A run is replayed on its own by seeding
// a one-run start with this value.
std::uint64_t run_start_value(std::uint64_t start, int run);

}  // namespace polycover
