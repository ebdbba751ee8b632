/*
 * Checks that constrained covering circles for two regions come out the same on two simultaneous
 * threads as in sequence. The cells are drawn and the sequential answers computed first on the
 * main thread. Five rounds then repeat both computations side by side and compare each with its
 * sequential answer.
 */
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "circles/covering_circle.h"
#include "region_cells.h"

namespace polycover {

namespace {

std::vector<std::vector<Point>> seeded_cells(const Region& region, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::vector<std::vector<Point>> cells;
    // Empty draws are thrown away and drawn again, so the loop ends only when 400 non-empty cells
    // have been found.
    while (cells.size() < 400) {
        std::vector<Point> cell = circles_test::cell_in_region(rng, region);
        if (!cell.empty()) cells.push_back(std::move(cell));
    }
    return cells;
}

// The boundary is built inside the call, so each thread works on its own, shared only by the cells
// of that call.
std::vector<std::optional<Circle>> circles_of(const std::vector<std::vector<Point>>& cells, const Region& region) {
    std::vector<std::optional<Circle>> circles;
    const RegionBoundary boundary(region);
    for (const auto& cell : cells) circles.push_back(constrained_covering_circle(cell, boundary));
    return circles;
}

void expect_same(const std::vector<std::optional<Circle>>& actual, const std::vector<std::optional<Circle>>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        // Presence must be settled before the circles are dereferenced. Two missing circles count
        // as equal.
        ASSERT_EQ(actual[i].has_value(), expected[i].has_value()) << i;
        if (!actual[i]) continue;
        EXPECT_EQ(actual[i]->center, expected[i]->center) << i;
        EXPECT_EQ(actual[i]->radius, expected[i]->radius) << i;
    }
}

// Nothing is shared between computations on different regions: two threads
// get bit for bit what one after the other gets.
TEST(ConcurrentRegions, TwoThreadsMatchOneAfterTheOther) {
    const std::vector<circles_test::NamedRegion> regions = circles_test::test_regions();
    const Region& holed = regions[0].region;
    const Region& comb = regions[1].region;
    const auto holed_cells = seeded_cells(holed, 31);
    const auto comb_cells = seeded_cells(comb, 32);
    const auto holed_expected = circles_of(holed_cells, holed);
    const auto comb_expected = circles_of(comb_cells, comb);

    for (int round = 0; round < 5; ++round) {
        std::vector<std::optional<Circle>> holed_actual;
        std::vector<std::optional<Circle>> comb_actual;
        // Each thread writes only its own result vector and reads the cells and region through
        // const references. Both joins must come before the comparison, which reads those vectors.
        std::thread first([&] { holed_actual = circles_of(holed_cells, holed); });
        std::thread second([&] { comb_actual = circles_of(comb_cells, comb); });
        first.join();
        second.join();
        expect_same(holed_actual, holed_expected);
        expect_same(comb_actual, comb_expected);
    }
}

}  // namespace

}  // namespace polycover
