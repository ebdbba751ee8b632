#include "clipping/edge_rows.h"

#include <algorithm>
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

BoundingBox edge_box(const BoundaryEdge& edge) {
    BoundingBox box;
    box.add(edge.a);
    box.add(edge.b);
    return box;
}

// Whether an edge comes within the contact tolerance of a convex polygon's
// boundary: a crossing with one of its edges, or an end of one within the
// tolerance of the other.
bool near_boundary(const BoundaryEdge& edge, const Polygon& convex) {
    for (std::size_t i = 0; i < convex.size(); ++i) {
        const Point c = convex[i];
        const Point d = convex[(i + 1) % convex.size()];
        if (segment_crossing(c, d, edge.a, edge.b)) return true;
        for (const double distance : {distance_to_segment(c, d, edge.a), distance_to_segment(c, d, edge.b),
                                      distance_to_segment(edge.a, edge.b, c), distance_to_segment(edge.a, edge.b, d)}) {
            if (distance <= kContactTolerance) return true;
        }
    }
    return false;
}

// Whether an edge comes within the contact tolerance of a counter-clockwise
// convex polygon: an end inside it, or near its boundary.
bool near_convex(const BoundaryEdge& edge, const Polygon& convex) {
    const auto inside = [&](Point p) {
        for (std::size_t i = 0; i < convex.size(); ++i) {
            if (orientation(convex[i], convex[(i + 1) % convex.size()], p) < 0) return false;
        }
        return true;
    };
    return inside(edge.a) || inside(edge.b) || near_boundary(edge, convex);
}

// Convex cells of every shape the diagram makes: small and round, long and
// slanted across many bands, flat, and reaching far beyond the pieces.
Polygon random_convex_cell(MinStdRandom& rng) {
    const Point centre(rng.uniform(-1.5, 4.5), rng.uniform(-1.5, 4.5));
    const double length = rng.uniform(0.01, 1) * (rng.uniform(0, 1) < 0.2 ? 20 : 2);
    const double width = length * rng.uniform(0.02, 1);
    const double turn = rng.uniform(0, 6.283185307179586);
    const Point u(std::cos(turn), std::sin(turn));
    const Point v(-u.y, u.x);
    Polygon cell;
    const int corners = 3 + static_cast<int>(rng.uniform(0, 5));
    for (int k = 0; k < corners; ++k) {
        const double a = 6.283185307179586 * k / corners;
        cell.push_back(centre + (length * std::cos(a)) * u + (width * std::sin(a)) * v);
    }
    return cell;
}

// Against every edge: the winding number summed over the paths, and the
// edges near convex cells: every edge that comes within the tolerance of a
// cell, each once and in edge order, none whose box misses the cell's; near
// the cell's boundary, every edge that comes within the tolerance of it, and
// no report of none near where one reaches into the cell. The cells are
// turned both ways. The pieces have many edges, a hole, two outer paths, or
// none.
TEST(EdgeRows, AgreeWithEveryEdge) {
    const std::vector<std::vector<Polygon>> pieces{
        {regular_polygon({0, 0}, 1, 300)},
        {rectangle(0, 0, 4, 4), reversed(regular_polygon({2, 2}, 1, 120))},
        {rectangle(0, 0, 1, 1), rectangle(2, 0.5, 3, 3)},
        {},
    };
    MinStdRandom rng(11);
    EdgeRows::Scratch scratch;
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
            // Some cells are boxes, whose level edges close the gap between
            // their sides.
            Polygon cell = random_convex_cell(rng);
            BoundingBox box = bounding_box(cell);
            if (k % 5 == 4) {
                cell = rectangle(box.left, box.bottom, box.right, box.top);
                box = bounding_box(cell);
            }
            std::vector<std::ptrdiff_t> met;
            rows.for_each_edge_near(cell, box, scratch,
                                    [&](const BoundaryEdge& edge) { met.push_back(&edge - rows.edges().data()); });
            // In edge order, each once, each with its box near the cell's.
            for (std::size_t i = 1; i < met.size(); ++i) EXPECT_LT(met[i - 1], met[i]);
            for (const std::ptrdiff_t e : met) EXPECT_TRUE(edge_box(edges[e]).overlaps(box, kContactTolerance));
            for (std::size_t e = 0; e < edges.size(); ++e) {
                if (near_convex(edges[e], cell)) {
                    EXPECT_EQ(std::count(met.begin(), met.end(), e), 1) << "edge " << e << " of cell " << k;
                }
            }
            const Polygon turned = k % 2 == 0 ? cell : reversed(cell);
            std::vector<std::ptrdiff_t> met_boundary;
            const bool any_near = rows.for_each_edge_near_boundary(turned, box, scratch, [&](const BoundaryEdge& edge) {
                met_boundary.push_back(&edge - rows.edges().data());
            });
            for (std::size_t i = 1; i < met_boundary.size(); ++i) EXPECT_LT(met_boundary[i - 1], met_boundary[i]);
            for (std::size_t e = 0; e < edges.size(); ++e) {
                if (near_boundary(edges[e], cell)) {
                    EXPECT_EQ(std::count(met_boundary.begin(), met_boundary.end(), e), 1)
                        << "edge " << e << " near the boundary of cell " << k;
                }
                if (near_convex(edges[e], cell)) {
                    EXPECT_TRUE(any_near) << "edge " << e << " in cell " << k;
                }
            }
        }
    }
}

// The half of the disk of radius 1 round (2, 2) below y = 2, counter-
// clockwise in 60 edges: with a square of side 4 round it, 64 edges in eight
// bands of height 0.5, the flat top on the limit of the fourth and fifth.
Polygon lower_half_disk() {
    Polygon half{{1, 2}};
    for (int k = 1; k < 60; ++k) {
        const double angle = 3.14159265358979323846 * (1 + k / 59.0);
        half.emplace_back(2 + std::cos(angle), 2 + std::sin(angle));
    }
    half.back() = Point(3, 2);
    return half;
}

// Edges met by a convex cell, as indices.
std::vector<std::ptrdiff_t> met_by(const EdgeRows& rows, const Polygon& cell) {
    EdgeRows::Scratch scratch;
    std::vector<std::ptrdiff_t> met;
    rows.for_each_edge_near(cell, bounding_box(cell), scratch,
                            [&](const BoundaryEdge& edge) { met.push_back(&edge - rows.edges().data()); });
    return met;
}

// Thin cells reaching out to an edge, their tip on it or within the
// tolerance outside it, meet that edge: on a polygon of many bands, and on a
// square with a hole whose top edge lies on the limit of two of its eight
// bands, met from below it.
TEST(EdgeRows, CellsMeetTheEdgesTheyComeNear) {
    const std::vector<std::vector<Polygon>> pieces{
        {regular_polygon({0, 0}, 1, 300)},
        {rectangle(0, 0, 4, 4), reversed(lower_half_disk())},
    };
    for (const std::vector<Polygon>& piece : pieces) {
        std::vector<BoundaryEdge> edges;
        for (const Polygon& path : piece) append_directed_edges(path, edges);
        EdgeRows rows;
        rows.assign(edges);
        const std::size_t step = edges.size() > 50 ? 7 : 1;
        for (std::size_t e = 0; e < edges.size(); e += step) {
            const Point a = edges[e].a;
            const Point b = edges[e].b;
            const Point along = (1 / a.getDistance(b)) * (b - a);
            const Point outward(along.y, -along.x);
            for (const double gap : {0.0, 0.5e-9, 0.99e-9}) {
                const Point tip = 0.5 * (a + b) + gap * outward;
                const Polygon cell{tip, tip + 0.5 * outward - 0.01 * along, tip + 0.5 * outward + 0.01 * along};
                ASSERT_TRUE(near_convex(edges[e], cell));
                const std::vector<std::ptrdiff_t> met = met_by(rows, cell);
                EXPECT_EQ(std::count(met.begin(), met.end(), static_cast<std::ptrdiff_t>(e)), 1)
                    << "edge " << e << " of " << edges.size() << ", gap " << gap;
            }
        }
    }
}

// A long thin cell across a polygon, whose box meets every edge, meets only
// the edges near the bands' parts of it.
TEST(EdgeRows, LongCellsMeetOnlyTheEdgesAlongThem) {
    std::vector<BoundaryEdge> edges;
    append_directed_edges(regular_polygon({0, 0}, 1, 300), edges);
    EdgeRows rows;
    rows.assign(edges);
    const Polygon across{{-3, -3.01}, {3, 2.99}, {3, 3.01}, {-3, -2.99}};
    const std::vector<std::ptrdiff_t> met = met_by(rows, across);
    for (std::size_t e = 0; e < edges.size(); ++e) {
        if (near_convex(edges[e], across)) {
            EXPECT_EQ(std::count(met.begin(), met.end(), e), 1) << "edge " << e;
        }
    }
    EXPECT_LT(met.size(), 30U);
}

}  // namespace

}  // namespace polycover
