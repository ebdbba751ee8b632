#include "clipping/edge_rows.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "polygon_oracles.h"
#include "problem/random.h"

namespace polycover {

namespace {

using clipping_test::rectangle;
using clipping_test::regular_polygon;
using clipping_test::reversed;

// Against every edge: the winding number summed over the paths, and the
// edges whose boxes come near a box, in edge order. The pieces have many
// edges, a hole, two outer paths, or none.
TEST(EdgeRows, AgreeWithEveryEdge) {
    const std::vector<std::vector<Polygon>> pieces{
        {regular_polygon({0, 0}, 1, 300)},
        {rectangle(0, 0, 4, 4), reversed(regular_polygon({2, 2}, 1, 120))},
        {rectangle(0, 0, 1, 1), rectangle(2, 0.5, 3, 3)},
        {},
    };
    MinStdRandom rng(11);
    std::vector<int> scratch;
    for (const std::vector<Polygon>& piece : pieces) {
        std::vector<BoundaryEdge> edges;
        for (const Polygon& path : piece) append_directed_edges(path, edges);
        EdgeRows rows;
        rows.assign(edges);
        std::vector<Point> points;
        for (int k = 0; k < 1000; ++k) points.emplace_back(rng.uniform(-1.5, 4.5), rng.uniform(-1.5, 4.5));
        for (const BoundaryEdge& edge : edges) points.emplace_back(rng.uniform(-1.5, 4.5), edge.a.y);
        for (const Point& p : points) {
            int expected = 0;
            for (const Polygon& path : piece) expected += winding_number(p, path);
            EXPECT_EQ(rows.winding(p), expected) << p.x << ", " << p.y;
        }
        for (int k = 0; k < 300; ++k) {
            const Point corner(rng.uniform(-1.5, 4.5), rng.uniform(-1.5, 4.5));
            BoundingBox box;
            box.add(corner);
            box.add(corner + Point(rng.uniform(0, 1.5), rng.uniform(0, 1.5)));
            std::vector<const BoundaryEdge*> expected;
            for (const BoundaryEdge& edge : edges) {
                BoundingBox edge_box;
                edge_box.add(edge.a);
                edge_box.add(edge.b);
                if (edge_box.overlaps(box, kContactTolerance)) expected.push_back(&edge);
            }
            std::vector<const BoundaryEdge*> met;
            rows.for_each_edge_near(box, scratch, [&](const BoundaryEdge& edge) { met.push_back(&edge); });
            ASSERT_EQ(met.size(), expected.size());
            for (std::size_t i = 0; i < met.size(); ++i) {
                EXPECT_EQ(met[i]->a, expected[i]->a);
                EXPECT_EQ(met[i]->b, expected[i]->b);
            }
        }
    }
}

}  // namespace

}  // namespace polycover
