#include "problem/random.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "problem/state.h"
#include "support/problem_state.h"

namespace polycover {

namespace {

TEST(MinStdRandom, SeedIsReducedToLow32BitsThenModuloTheModulus) {
    // {seed, the engine state it must give}; the standard engine seeded
    // with the state is the oracle for the outputs.
    const std::vector<std::pair<std::uint64_t, std::uint32_t>> cases{
        {1, 1},
        {0, 1},                      // state 0 would stick at 0
        {2147483647ULL, 1},          // the modulus itself reduces to 0
        {2147483648ULL, 1},          // 2^31 mod (2^31 - 1)
        {(1ULL << 32) + 5, 5},       // high bits are dropped before the modulus
        {0xFFFFFFFFULL, 1},          // 2^32 - 1 = 2 (2^31 - 1) + 1
        {0xDEADBEEF12345678ULL, 0x12345678},
    };
    for (const auto& [seed, state] : cases) {
        SCOPED_TRACE(seed);
        MinStdRandom ours(seed);
        std::minstd_rand0 reference(state);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(ours.next(), reference());
    }
}

TEST(MinStdRandom, UniformFollowsTheCanonicalNumberRule) {
    MinStdRandom ours(987654321);
    std::minstd_rand0 reference(987654321 % 2147483647);
    std::uniform_real_distribution<double> unit(0.0, 1.0), wide(-3.5, 1e6);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(ours.uniform(0.0, 1.0), unit(reference));
        EXPECT_EQ(ours.uniform(-3.5, 1e6), wide(reference));
    }
}

TEST(MinStdRandom, UniformIntCoversTheClosedRangeOnly) {
    MinStdRandom rng(42);
    std::set<long long> seen;
    for (int i = 0; i < 2000; ++i) {
        const long long v = rng.uniform_int(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 6U);
    EXPECT_EQ(rng.uniform_int(7, 7), 7);
}

TEST(NextSeed, SeedOptionGivesARepeatableSequenceOfDistinctSeeds) {
    test_support::ProblemStateGuard guard;
    SEED = 5;
    SEED_COUNTER = 0;
    std::vector<std::uint64_t> first;
    for (int i = 0; i < 4; ++i) first.push_back(next_seed());
    SEED_COUNTER = 0;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(next_seed(), first[i]);
    EXPECT_EQ(std::set<std::uint64_t>(first.begin(), first.end()).size(), 4U);
    // Low 32 bits differ too, since only they reach the engine.
    std::set<std::uint32_t> low;
    for (std::uint64_t s : first) low.insert(static_cast<std::uint32_t>(s));
    EXPECT_EQ(low.size(), 4U);
}

}  // namespace

}  // namespace polycover
