/*
 * Produces pseudo-random numbers that can be repeated, and the seeds that start them. A seed is
 * reduced to a nonzero state, each raw draw advances that state by one modular multiplication, and
 * the real and integer draws are built from raw draws, so the order of calls decides the values.
 * The seed sequence hashes a counter when it has a start value and reads the clock otherwise.
 */
#include "problem/random.h"

#include <chrono>
#include <cmath>

namespace polycover {

namespace {
constexpr std::uint64_t kModulus = 2147483647ULL;
constexpr std::uint64_t kMultiplier = 16807ULL;
constexpr double kRange = 2147483646.0;  // number of distinct outputs

// SplitMix64: spreads consecutive counters into unrelated seeds.
std::uint64_t splitmix64(std::uint64_t z) {
    z += 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}
}  // namespace

MinStdRandom::MinStdRandom(std::uint64_t seed) {
    // Only the low 32 bits of the seed count. A zero state would stay zero for ever, so seeds 0
    // and 2147483647 both start from 1.
    const std::uint64_t reduced = static_cast<std::uint32_t>(seed) % kModulus;
    state_ = static_cast<std::uint32_t>(reduced == 0 ? 1 : reduced);
}

std::uint32_t MinStdRandom::next() {
    state_ = static_cast<std::uint32_t>((kMultiplier * state_) % kModulus);
    return state_;
}

double MinStdRandom::uniform(double a, double b) {
    const double g1 = static_cast<double>(next() - 1);
    const double g2 = static_cast<double>(next() - 1);
    double u = (g1 + g2 * kRange) / (kRange * kRange);
    // The largest pair of draws lies so close to 1 that the quotient rounds to 1.0, which the
    // half-open range excludes.
    if (u >= 1.0) u = std::nextafter(1.0, 0.0);
    return a + u * (b - a);
}

long long MinStdRandom::uniform_int(long long lo, long long hi) {
    if (hi <= lo) return lo;
    const std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
    const std::uint64_t outputs = static_cast<std::uint64_t>(kRange);
    if (span <= outputs) {
        // For a span of 10, scaling is 214748364 and past is 2147483640: the six draws from there
        // up are rejected, which leaves equally many for each value.
        const std::uint64_t scaling = outputs / span;
        const std::uint64_t past = span * scaling;
        std::uint64_t draw;
        do {
            draw = next() - 1;
        } while (draw >= past);
        return lo + static_cast<long long>(draw / scaling);
    }
    // Wider than one output: combine two draws (never needed for circle indices).
    const std::uint64_t wide = (static_cast<std::uint64_t>(next() - 1) * outputs) + (next() - 1);
    return lo + static_cast<long long>(wide % span);
}

std::uint64_t SeedSequence::next() {
    if (start_) return splitmix64(*start_ + count_++);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

std::uint64_t run_start_value(std::uint64_t start, int run) {
    if (run == 0) return start;
    return splitmix64(splitmix64(start) ^ splitmix64(~static_cast<std::uint64_t>(run)));
}

}  // namespace polycover
