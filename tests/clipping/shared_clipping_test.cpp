#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "clipping/region_clipper.h"
#include "parallel/task_pool.h"
#include "polygon_oracles.h"

namespace polycover {

namespace {

// Cut on a pool's threads, the cells of a large placement come out as the
// clipper cuts them alone, entry for entry and bit for bit, with the same
// cells kept whole: a region with a hole and a notch, so that cells are
// kept whole, dropped and cut.
TEST(SharedClipping, ThreadsCutAsTheClipperAlone) {
    const Polygon notched{{0, 0}, {10, 0}, {10, 10}, {7, 10}, {7, 3}, {3, 3}, {3, 10}, {0, 10}};
    const Region region(notched, {clipping_test::rectangle(8, 4, 9, 6)}, false);
    std::mt19937 rng(4);
    std::vector<Point> sites;
    std::uniform_real_distribution<double> coordinate(-0.5, 10.5);
    for (int k = 0; k < 3000; ++k) sites.emplace_back(coordinate(rng), coordinate(rng));
    BoundingBox box;
    box.add(Point(-1, -1));
    box.add(Point(11, 11));
    const std::vector<Polygon> cells = clipping_test::voronoi_cells(sites, box);
    RegionClipper alone(region);
    RegionClipper shared(region);
    TaskPool pool(3);
    std::vector<std::vector<Point>> expected;
    std::vector<std::vector<Point>> entries;
    ASSERT_TRUE(alone.clip_cells(cells, expected));
    ASSERT_TRUE(shared.clip_cells(cells, entries, &pool));
    ASSERT_EQ(entries.size(), expected.size());
    int whole = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(entries[i], expected[i]) << i;
        EXPECT_EQ(shared.kept_whole(i), alone.kept_whole(i)) << i;
        whole += alone.kept_whole(i);
    }
    EXPECT_GT(whole, 1000);
    EXPECT_EQ(shared.clipper_cells(), alone.clipper_cells());
}

}  // namespace

}  // namespace polycover
