#include "problem/random.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace polycover {

namespace {

TEST(MinStdRandom, SeedIsReducedToLow32BitsThenModuloTheModulus) {
    // {seed, the engine state it must give}; the standard engine seeded
    // with the state is the oracle for the outputs.
    const std::vector<std::pair<std::uint64_t, std::uint32_t>> cases{
        {1, 1},
        {0, 1},                 // state 0 would stick at 0
        {2147483647ULL, 1},     // the modulus itself reduces to 0
        {2147483648ULL, 1},     // 2^31 mod (2^31 - 1)
        {(1ULL << 32) + 5, 5},  // high bits are dropped before the modulus
        {0xFFFFFFFFULL, 1},     // 2^32 - 1 = 2 (2^31 - 1) + 1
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

TEST(SeedSequence, FixedStartGivesARepeatableSequenceOfDistinctSeeds) {
    SeedSequence seeds(5);
    std::vector<std::uint64_t> first;
    for (int i = 0; i < 4; ++i) first.push_back(seeds.next());
    EXPECT_EQ(seeds.count(), 4U);
    SeedSequence again(5);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(again.next(), first[i]);
    EXPECT_EQ(std::set<std::uint64_t>(first.begin(), first.end()).size(), 4U);
    // Low 32 bits differ too, since only they reach the engine.
    std::set<std::uint32_t> low;
    for (std::uint64_t s : first) low.insert(static_cast<std::uint32_t>(s));
    EXPECT_EQ(low.size(), 4U);
}

// The k-th seed of the sequence from s is the first output of the SplitMix64
// generator in state s + k; its published outputs are the oracle.
TEST(SeedSequence, SeedsAreSplitMix64OfStartPlusCount) {
    EXPECT_EQ(SeedSequence(0).next(), 0xE220A8397B1DCDAFULL);
    SeedSequence seeds(1234566);
    seeds.next();
    EXPECT_EQ(seeds.next(), 6457827717110365317ULL);
}

TEST(SeedSequence, SequencesAreIndependentOfEachOther) {
    SeedSequence a(9), b(9);
    const std::uint64_t a0 = a.next();
    a.next();
    EXPECT_EQ(b.next(), a0) << "drawing from one sequence does not advance another";
    EXPECT_EQ(b.count(), 1U);
}

TEST(SeedSequence, ClockSeedsCountNothing) {
    SeedSequence clock;
    clock.next();
    clock.next();
    EXPECT_EQ(clock.count(), 0U);
}

}  // namespace

}  // namespace polycover
