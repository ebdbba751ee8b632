#include "clipping/region_edge_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "clipping/edge_chains.h"
#include "clipping/region_boundary.h"
#include "geometry/convex_clip.h"
#include "polygon_oracles.h"
#include "problem/random.h"
#include "problem/region.h"
#include "regionio/tagged_reader.h"

namespace polycover {

namespace {

using clipping_test::distance_to_boundary;
using clipping_test::rectangle;
using clipping_test::regular_polygon;
using clipping_test::winding;

std::vector<Region> grid_regions() {
    std::vector<Region> regions;
    for (const std::string name : {"Square", "LShape", "Irregular", "SquareHoles"}) {
        regions.push_back(read_region_file(region_file_path(POLYCOVER_DATA_DIR, name), false).region);
    }
    regions.emplace_back(regular_polygon({0, 0}, 1, 720), std::vector<Polygon>{}, false);
    regions.emplace_back(rectangle(0, 0, 10, 10),
                         std::vector<Polygon>{regular_polygon({4, 4}, 2, 200), regular_polygon({7, 7}, 1, 200)}, false);
    // Several parts: a lake with an island in it, a bay and one more island
    // beside it.
    regions.emplace_back(std::vector<RegionPart>{{rectangle(0, 0, 10, 10), {rectangle(2, 2, 8, 8)}},
                                                 {regular_polygon({5, 5}, 2, 60), {}},
                                                 {rectangle(12, 0, 14, 3), {rectangle(12.5, 0.5, 13, 1)}},
                                                 {rectangle(12, 5, 13, 10), {}}},
                         false);
    return regions;
}

// The grid regions, the other bundled ones, paths listed the other way round
// and overlapping holes.
std::vector<Region> query_regions() {
    std::vector<Region> regions = grid_regions();
    for (const std::string name : {"Rectangle", "SquareHole", "Triangle"}) {
        regions.push_back(read_region_file(region_file_path(POLYCOVER_DATA_DIR, name), false).region);
    }
    const Region several_parts = regions[6];
    for (std::size_t k : {std::size_t{3}, std::size_t{5}}) {
        std::vector<Polygon> holes;
        for (const Polygon& hole : regions[k].holes()) holes.push_back(clipping_test::reversed(hole));
        regions.emplace_back(clipping_test::reversed(regions[k].border()), holes, false);
    }
    regions.push_back(with_rings_mapped(several_parts, [](const Polygon& ring) { return clipping_test::reversed(ring); }));
    // Overlapping holes: a point in both lies beyond the first.
    regions.emplace_back(rectangle(0, 0, 10, 10), std::vector<Polygon>{rectangle(4, 4, 6, 6), rectangle(5, 3, 7, 7)},
                         false);
    return regions;
}

// Calls visit(a, b) for every edge of the border and the holes, in order.
template <class Visit>
void for_each_region_edge(const Region& region, Visit visit) {
    region.for_each_ring([&](const Polygon& ring, bool) { for_each_edge(ring, visit); });
}

// A random point of the region's box widened on every side by `margin`
// times its larger side.
Point random_point_round(MinStdRandom& rng, const BoundingBox& box, double margin) {
    const double reach = margin * std::max(box.right - box.left, box.top - box.bottom);
    return Point(rng.uniform(box.left - reach, box.right + reach), rng.uniform(box.bottom - reach, box.top + reach));
}

// Points where the banded crossing rule and ties matter: scattered ones, the
// vertices, edge midpoints, points level with a vertex (up to a few times
// the band) and a little off the edges on either side.
std::vector<Point> query_points(const Region& region) {
    MinStdRandom rng(7);
    const BoundingBox& box = region.box();
    const double span = std::max(box.right - box.left, box.top - box.bottom);
    std::vector<Point> points;
    for (int k = 0; k < 1500; ++k) {
        points.push_back(random_point_round(rng, box, 0.2));
    }
    for_each_region_edge(region, [&](Point a, Point b) {
        const Point normal = (1e-3 * span / std::max(a.distance(b), 1e-300)) * (b - a).orthogonal();
        points.push_back(a);
        points.push_back(0.5 * (a + b));
        points.push_back(0.5 * (a + b) + normal);
        points.push_back(0.5 * (a + b) - normal);
        for (const double dy : {0.0, 5e-11, -5e-11, 2e-10}) {
            points.emplace_back(rng.uniform(box.left - 0.1 * span, box.right + 0.1 * span), a.y + dy);
        }
    });
    return points;
}

// Differences of two vectors along the same line vanish in the cross product.
double line_cross(Point d, Point e) { return std::fabs(d.det(e)) / (d.norm() * e.norm()); }

// The last edge over the whole region whose line passes through p: the rule
// the grid answers from the edges near p.
std::optional<DirectedEdge> edge_through_by_all_edges(const Region& region, Point p) {
    std::optional<DirectedEdge> found;
    for_each_region_edge(region, [&](Point a, Point b) {
        if (are_points_collinear(p, a, b)) found = DirectedEdge{a, b};
    });
    return found;
}

bool in_region(const Region& region, Point p) {
    return std::any_of(region.parts().begin(), region.parts().end(), [&](const RegionPart& part) {
        return winding(part.border, p) != 0 && std::none_of(part.holes.begin(), part.holes.end(), [&](const Polygon& hole) {
                   return winding(hole, p) != 0;
               });
    });
}

double distance_to_region_boundary(const Region& region, Point p) {
    double d = std::numeric_limits<double>::infinity();
    region.for_each_ring([&](const Polygon& ring, bool) { d = std::min(d, distance_to_boundary(ring, p)); });
    return d;
}

// Whether two segments cross or come within the contact tolerance.
bool near_segment(const BoundaryEdge& edge, Point c1, Point c2) {
    return segment_crossing(c1, c2, edge.a, edge.b).has_value() ||
           std::min({distance_to_segment(c1, c2, edge.a), distance_to_segment(c1, c2, edge.b),
                     distance_to_segment(edge.a, edge.b, c1), distance_to_segment(edge.a, edge.b, c2)}) <=
               kContactTolerance;
}

// Against brute force over every edge: containment of scattered points, the
// zone of scattered boxes and triangles (one called inside or outside is so
// at its corners and has no boundary near it), and the edges met near one
// (every edge within the contact tolerance of it).
// Whether an edge comes within the contact tolerance of a convex polygon.
bool near_polygon(const BoundaryEdge& edge, const Polygon& convex) {
    if (winding(convex, edge.a) != 0) return true;
    bool near = false;
    for_each_edge(convex, [&](Point c1, Point c2) { near = near || near_segment(edge, c1, c2); });
    return near;
}

// The region's edges as the clipping route indexes them, which answer its
// containment.
EdgeChains region_chains(const Region& region) {
    EdgeChains chains;
    chains.assign_region(region);
    return chains;
}

TEST(RegionEdgeGrid, AgreesWithBruteForce) {
    for (const Region& region : grid_regions()) {
        const RegionEdgeGrid grid(region);
        const EdgeChains chains = region_chains(region);
        MinStdRandom rng(99);
        const BoundingBox& box = region.box();
        const double span = std::max(box.right - box.left, box.top - box.bottom);
        int zoned = 0;
        for (int k = 0; k < 2000; ++k) {
            const Point p = random_point_round(rng, box, 0.05);
            EXPECT_EQ(chains.contains(p), in_region(region, p));
            BoundingBox query;
            query.add(p);
            query.add(p + Point(rng.uniform(0, 0.1 * span), rng.uniform(0, 0.1 * span)));
            const Polygon cell = rectangle(query.left, query.bottom, query.right, query.top);
            const RegionEdgeGrid::Zone zone = grid.zone_of(cell);
            std::set<int> met;
            grid.for_each_edge_near(cell, [&](int e) { met.insert(e); });
            for (int e = 0; e < static_cast<int>(grid.edges().size()); ++e) {
                if (near_polygon(grid.edges()[e], cell)) {
                    EXPECT_TRUE(met.count(e) == 1) << "edge " << e;
                    EXPECT_EQ(zone, RegionEdgeGrid::Zone::boundary);
                }
            }
            // A slanting triangle meets every edge that enters it.
            const Polygon triangle{p, p + Point(rng.uniform(-0.3, 0.3) * span, rng.uniform(-0.3, 0.3) * span),
                                   p + Point(rng.uniform(-0.3, 0.3) * span, rng.uniform(-0.3, 0.3) * span)};
            std::set<int> met_by_triangle;
            grid.for_each_edge_near(triangle, [&](int e) { met_by_triangle.insert(e); });
            for (int e = 0; e < static_cast<int>(grid.edges().size()); ++e) {
                const BoundaryEdge& edge = grid.edges()[e];
                bool enters = winding(triangle, edge.a) != 0;
                for_each_edge(triangle, [&](Point c1, Point c2) {
                    enters = enters || segment_crossing(c1, c2, edge.a, edge.b).has_value();
                });
                if (enters) {
                    EXPECT_TRUE(met_by_triangle.count(e) == 1) << "edge " << e;
                    EXPECT_EQ(grid.zone_of(triangle), RegionEdgeGrid::Zone::boundary);
                }
            }
            if (zone == RegionEdgeGrid::Zone::boundary) continue;
            ++zoned;
            const Point corners[4] = {{query.left, query.bottom},
                                      {query.right, query.bottom},
                                      {query.right, query.top},
                                      {query.left, query.top}};
            for (const Point& corner : corners) {
                EXPECT_EQ(in_region(region, corner), zone == RegionEdgeGrid::Zone::inside);
                EXPECT_GT(distance_to_region_boundary(region, corner), kContactTolerance);
            }
        }
        EXPECT_GT(zoned, 100);
    }
}

// Against brute force over every edge: containment and well_inside (in the
// region and farther than the tolerance from every edge) at points level with
// vertices, near edges, either side of the tolerance off them, on the box and
// a rounding beyond it, and in the buckets round the box's sides.
TEST(RegionEdgeGrid, WellInsideAndContainmentAgreeWithBruteForce) {
    for (const Region& region : grid_regions()) {
        const RegionEdgeGrid grid(region);
        const EdgeChains chains = region_chains(region);
        const BoundingBox& box = region.box();
        std::vector<Point> points = query_points(region);
        for_each_region_edge(region, [&](Point a, Point b) {
            const Point d = b - a;
            const Point normal = (1 / std::sqrt(d.dot(d))) * d.orthogonal();
            for (const double offset : {0.5e-9, 2e-9, -0.5e-9, -2e-9})
                points.push_back(0.5 * (a + b) + offset * normal);
        });
        const double inf = std::numeric_limits<double>::infinity();
        for (const double t : {0.0, 0.013, 0.3, 0.5, 0.977, 1.0}) {
            const double x = box.left + t * (box.right - box.left);
            const double y = box.bottom + t * (box.top - box.bottom);
            for (const Point p : {Point(x, box.bottom), Point(x, box.top), Point(box.left, y), Point(box.right, y),
                                  Point(x, std::nextafter(box.bottom, -inf)), Point(x, std::nextafter(box.top, inf)),
                                  Point(std::nextafter(box.left, -inf), y), Point(std::nextafter(box.right, inf), y)}) {
                points.push_back(p);
            }
        }
        int well_inside = 0;
        for (const Point& p : points) {
            SCOPED_TRACE(testing::Message() << "at (" << p.x << ", " << p.y << ")");
            const bool inside = in_region(region, p);
            const bool off_edges = distance_to_region_boundary(region, p) > kContactTolerance;
            EXPECT_EQ(grid.well_inside(p), inside && off_edges);
            if (off_edges) {
                EXPECT_EQ(chains.contains(p), inside);
            }
            well_inside += grid.well_inside(p);
        }
        EXPECT_GT(well_inside, 100);
        EXPECT_FALSE(grid.well_inside(Point(std::numeric_limits<double>::quiet_NaN(), box.bottom)));
    }
}

// Against brute force over every edge: a segment meets each edge it crosses
// or comes within the tolerance of among the edges the region's chains find
// near its line, whether it is long or short, level, upright or slanting,
// runs from a vertex, just clears an edge or passes a bucket's corner within
// the tolerance.
TEST(EdgeChains, SegmentsMeetEveryEdgeNearThem) {
    for (const Region& region : grid_regions()) {
        const RegionEdgeGrid grid(region);
        const EdgeChains chains = region_chains(region);
        MinStdRandom rng(5);
        const BoundingBox& box = region.box();
        const double span = std::max(box.right - box.left, box.top - box.bottom);
        const auto random_point = [&] { return random_point_round(rng, box, 0.05); };
        const auto random_edge = [&]() -> const BoundaryEdge& {
            return grid.edges()[static_cast<std::size_t>(rng.uniform(0, 1) * (grid.edges().size() - 1))];
        };
        std::vector<std::pair<Point, Point>> segments;
        for (int k = 0; k < 300; ++k) {
            const Point p = random_point();
            const Point step(rng.uniform(-0.3, 0.3) * span, rng.uniform(-0.3, 0.3) * span);
            segments.emplace_back(p, p + step);
            segments.emplace_back(p, p + 1e-3 * step);
            segments.emplace_back(p, Point(p.x + step.x, p.y));
            segments.emplace_back(p, Point(p.x, p.y + step.y));
            const BoundaryEdge& edge = random_edge();
            segments.emplace_back(edge.a, edge.a + step);
            // Beside the edge, within and just beyond the tolerance.
            const Point d = edge.b - edge.a;
            const Point normal = (1 / std::sqrt(d.dot(d))) * d.orthogonal();
            for (const double offset : {0.9e-9, 1.1e-9, -0.9e-9}) {
                segments.emplace_back(edge.a + offset * normal - 0.5 * d, edge.b + offset * normal + 0.5 * d);
            }
            // Ending just short of the edge's middle, across it.
            const Point middle = 0.5 * (edge.a + edge.b);
            segments.emplace_back(middle + 0.1 * span * normal, middle + 0.9e-9 * normal);
            // Passing a bucket corner within the tolerance, for the grid
            // sides of these regions.
            const double side = k % 3 == 0 ? 32 : (k % 3 == 1 ? 40 : 54);
            const double corner_x = box.left + (box.right - box.left) * std::round(rng.uniform(0, 1) * side) / side;
            const double corner_y = box.bottom + (box.top - box.bottom) * std::round(rng.uniform(0, 1) * side) / side;
            segments.emplace_back(Point(corner_x - 0.05 * span, corner_y + 0.9e-9),
                                  Point(corner_x + 0.05 * span, corner_y - 0.05 * span + 0.9e-9));
        }
        for (const auto& [p, q] : segments) {
            std::set<int> met;
            BoundingBox segment;
            segment.add(p);
            segment.add(q);
            const Point d = q - p;
            auto keep = [&](const BoundingBox& run) { return run.overlaps(segment, kContactTolerance); };
            auto visit = [&](int e) {
                met.insert(e);
                return true;
            };
            const double margin = 2 * kContactTolerance * std::sqrt(d.dot(d));
            for (std::size_t c = 0; c < chains.chain_count(); ++c) {
                chains.for_each_edge_near_line(c, p, d, margin, keep, visit);
            }
            for (int e = 0; e < static_cast<int>(grid.edges().size()); ++e) {
                if (near_segment(grid.edges()[e], p, q)) {
                    EXPECT_TRUE(met.count(e) == 1)
                        << "edge " << e << " segment " << p.x << " " << p.y << " " << q.x << " " << q.y;
                }
            }
        }
    }
}

// The region's own rules, which scan every edge, give the same answers to
// the last bit: containment and the boundary crossed in each part (with the
// banded crossing rule) and the nearest point of it, edge and tie included.
TEST(RegionEdgeGrid, NearestBoundaryRulesMatchTheRegions) {
    for (const Region& region : query_regions()) {
        const RegionBoundary boundary(region);
        int beyond = 0;
        for (const Point& p : query_points(region)) {
            SCOPED_TRACE(testing::Message() << "at (" << p.x << ", " << p.y << ")");
            ASSERT_EQ(boundary.contains(p), region.contains(p));
            for (std::size_t part = 0; part < region.parts().size(); ++part) {
                ASSERT_EQ(boundary.crossed_boundary(p, part), region.crossed_boundary(p, part));
            }
            const std::optional<EdgePoint> expected = region.nearest_boundary_point(p);
            const std::optional<EdgePoint> actual = boundary.nearest_boundary_point(p);
            ASSERT_EQ(actual.has_value(), expected.has_value());
            EXPECT_EQ(boundary.projection(p), region.projection(p));
            if (!expected) continue;
            ++beyond;
            EXPECT_EQ(actual->distance, expected->distance);
            EXPECT_EQ(actual->point, expected->point);
            EXPECT_EQ(actual->start, expected->start);
            EXPECT_EQ(actual->end, expected->end);
        }
        EXPECT_GT(beyond, 100);
    }
}

TEST(RegionEdgeGrid, NonFinitePointsAreBeyondTheBorderAtNoDistance) {
    const Region region(rectangle(0, 0, 1, 1), {}, true);
    const RegionBoundary boundary(region);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Point p : {Point(nan, 0.5), Point(0.5, nan), Point(inf, 0.5), Point(0.5, -inf)}) {
        EXPECT_EQ(boundary.crossed_boundary(p), region.crossed_boundary(p));
        const std::optional<EdgePoint> nearest = boundary.nearest_boundary_point(p);
        ASSERT_TRUE(nearest);
        EXPECT_EQ(nearest->distance, inf);
        EXPECT_FALSE(boundary.grid().edge_through(p));
    }
}

// At points inside boundary edges (where the vertex motion asks) the edge
// found near p lies on the line the scan over all edges finds. At a region
// vertex the two may differ: there the scan takes a far edge whose line
// happens to pass through the vertex.
TEST(RegionEdgeGrid, EdgeThroughAPointOnTheBoundaryLiesOnTheLineOfTheScan) {
    for (const Region& region : query_regions()) {
        const RegionEdgeGrid grid(region);
        MinStdRandom rng(5);
        for_each_region_edge(region, [&](Point a, Point b) {
            for (const double t : {1e-3, rng.uniform(0, 1), 0.999}) {
                const Point p = a + t * (b - a);
                SCOPED_TRACE(testing::Message() << "at (" << p.x << ", " << p.y << ")");
                const auto expected = edge_through_by_all_edges(region, p);
                const auto actual = grid.edge_through(p);
                ASSERT_TRUE(actual && expected);
                EXPECT_TRUE(are_points_collinear(p, actual->start, actual->end));
                EXPECT_LT(line_cross(actual->end - actual->start, expected->end - expected->start), 1e-9);
            }
        });
    }
}

// Every edge leaves the region on its left, whichever way the file lists the
// paths; a hole touching the border marks the vertex there as pinched.
TEST(EdgeChains, RegionEdgesHaveTheRegionOnTheirLeft) {
    const Polygon hole = regular_polygon({8, 5}, 2, 4);  // touches x = 10 at its first vertex
    for (const bool reverse : {false, true}) {
        const Polygon border = reverse ? clipping_test::reversed(rectangle(0, 0, 10, 10)) : rectangle(0, 0, 10, 10);
        const Polygon inner = reverse ? hole : clipping_test::reversed(hole);
        const EdgeChains chains = region_chains(Region(border, {inner}, false));
        int pinched = 0;
        for (const BoundaryEdge& edge : chains.edges()) {
            const Point middle = edge.a + 0.3 * (edge.b - edge.a);
            const Point normal(-(edge.b - edge.a).y, (edge.b - edge.a).x);
            EXPECT_TRUE(chains.contains(middle + 1e-6 * normal));
            EXPECT_FALSE(chains.contains(middle - 1e-6 * normal));
            pinched += edge.pinched;
            if (edge.pinched) {
                EXPECT_EQ(edge.a.x, 10);
            }
        }
        EXPECT_EQ(pinched, 1);
    }
}

}  // namespace

}  // namespace polycover
