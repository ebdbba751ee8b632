// Differential test against Boost.Polygon's Voronoi builder, which is exact on
// integer input. For every site: the neighbours across edges of real length
// agree, and the area of the cell closed against the box agrees with the box
// cut by the bisectors towards the oracle's neighbours.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <boost/polygon/voronoi.hpp>
#include <gtest/gtest.h>

#include "voronoi/diagram_checks.h"

namespace polycover {

namespace {

using voronoi_test::signed_area;
using voronoi_test::within_far_cell_limit;

// Where four or more sites are co-circular, rounding may split their shared vertex into several
// joined by tiny edges. Neighbours across edges no longer than this are therefore not required to
// agree.
constexpr double kShortEdge = 1e-6;

// The sets are indexed like the input sites, and across_long_edges[i] is a subset of all[i]. The
// extent is the box grown to hold every site and every Voronoi vertex.
struct Oracle {
    // Per site: every neighbour, and those across edges longer than kShortEdge.
    std::vector<std::set<int>> all;
    std::vector<std::set<int>> across_long_edges;
    Box extent;
};

// Needs distinct sites with integer coordinates, as make_input produces them: the casts to int
// would otherwise lose the fraction and the two diagrams would be of different inputs.
Oracle boost_oracle(const std::vector<Point>& sites, const Box& box) {
    std::vector<boost::polygon::point_data<int>> input;
    for (const Point& p : sites) input.emplace_back(static_cast<int>(p.x), static_cast<int>(p.y));
    boost::polygon::voronoi_diagram<double> vd;
    boost::polygon::construct_voronoi(input.begin(), input.end(), &vd);

    Oracle oracle{std::vector<std::set<int>>(sites.size()), std::vector<std::set<int>>(sites.size()), box};
    for (const Point& p : sites) {
        oracle.extent.left = std::min(oracle.extent.left, p.x);
        oracle.extent.bottom = std::min(oracle.extent.bottom, p.y);
        oracle.extent.right = std::max(oracle.extent.right, p.x);
        oracle.extent.top = std::max(oracle.extent.top, p.y);
    }
    for (const auto& vertex : vd.vertices()) {
        oracle.extent.left = std::min(oracle.extent.left, vertex.x());
        oracle.extent.bottom = std::min(oracle.extent.bottom, vertex.y());
        oracle.extent.right = std::max(oracle.extent.right, vertex.x());
        oracle.extent.top = std::max(oracle.extent.top, vertex.y());
    }
    for (const auto& cell : vd.cells()) {
        const auto* edge = cell.incident_edge();
        // A cell without edges offers no starting point for the walk below, and its neighbour sets
        // stay empty.
        if (edge == nullptr) continue;
        const auto i = cell.source_index();
        do {
            const int j = static_cast<int>(edge->twin()->cell()->source_index());
            oracle.all[i].insert(j);
            const auto* v0 = edge->vertex0();
            const auto* v1 = edge->vertex1();
            // A missing vertex means that the edge runs to infinity, so it counts as long. The
            // test comes first because the length needs both ends.
            if (v0 == nullptr || v1 == nullptr || std::hypot(v0->x() - v1->x(), v0->y() - v1->y()) > kShortEdge) {
                oracle.across_long_edges[i].insert(j);
            }
            edge = edge->next();
        } while (edge != cell.incident_edge());
    }
    return oracle;
}

// Walks the face's loop once from its outer component. The walk ends only on returning to its
// start, so the test asserts has_consistent_loops before calling this.
std::set<int> our_neighbours_across_long_edges(const VoronoiDiagram& diagram, std::uint64_t i) {
    std::set<int> result;
    const VoronoiDiagram::HalfEdge* start = diagram.cell(i)->outer_component;
    const VoronoiDiagram::HalfEdge* h = start;
    do {
        // An edge without a twin has no site across it, so it adds no neighbour.
        if (h->twin != nullptr && h->origin->point.distance(h->destination->point) > kShortEdge) {
            result.insert(static_cast<int>(h->twin->incident_face->site->index));
        }
        h = h->next;
    } while (h != start);
    return result;
}

// Builds the expected cell by cutting the limiting box once per neighbour. Passing neighbours
// across short edges as well does no harm, since the bisector towards any other site never cuts
// into the true cell.
Polygon oracle_cell(const std::vector<Point>& sites, std::size_t i, const std::set<int>& neighbours,
                    const Box& extent) {
    Polygon cell = voronoi_test::box_polygon(within_far_cell_limit(extent));
    const long double xi = sites[i].x, yi = sites[i].y;
    for (int j : neighbours) {
        const long double xj = sites[j].x, yj = sites[j].y;
        // Being nearer to site i than to site j, written out and with the squares of the point
        // cancelled, is linear. For i = (0, 0) and j = (4, 0) it reads 8x <= 16, the half-plane x
        // <= 2.
        cell = voronoi_test::clip_below(cell, 2 * (xj - xi), 2 * (yj - yi), xj * xj + yj * yj - xi * xi - yi * yi);
    }
    return cell;
}

struct Input {
    std::string family;
    std::vector<Point> sites;
    Box box;
};

// Distinct integer sites in random index order, with a box that usually
// holds them with some margin and sometimes cuts through them.
Input make_input(std::mt19937& rng, int case_number) {
    std::uniform_int_distribution<int> size_class(0, 19);
    const int cls = size_class(rng);
    // Of the 20 classes, 14 stay within 30 sites, 5 go up to 150 and one up to 500, so most cases
    // are quick and a few are large.
    const int max_n = cls < 14 ? 30 : (cls < 19 ? 150 : 500);
    const int n = std::uniform_int_distribution<int>(2, max_n)(rng);
    std::uniform_int_distribution<int> coordinate(0, 1000);
    // The set drops repeated points, so the loops below measure progress by its size and not by
    // the number of calls to add.
    std::set<std::pair<int, int>> chosen;
    Input input;
    const int family = case_number % 4;
    auto add = [&chosen](int x, int y) { chosen.emplace(x, y); };
    if (family == 0) {
        input.family = "uniform";
        while (static_cast<int>(chosen.size()) < n) add(coordinate(rng), coordinate(rng));
    } else if (family == 1) {
        // Rows of a hexagonal-like lattice: every row shares one y exactly.
        input.family = "lattice rows";
        const int columns = static_cast<int>(std::ceil(std::sqrt(n))) + 1;
        // The doubling keeps dx even, so the half-step shift of the odd rows is a whole number and
        // the sites stay exact integers.
        const int dx = std::uniform_int_distribution<int>(2, 40)(rng) * 2;
        const int dy = std::uniform_int_distribution<int>(2, 40)(rng);
        for (int r = 0; static_cast<int>(chosen.size()) < n; ++r) {
            for (int c = 0; c < columns && static_cast<int>(chosen.size()) < n; ++c) {
                add(c * dx + (r % 2) * dx / 2, r * dy);
            }
        }
    } else if (family == 2) {
        // Square grid (co-circular quadruples everywhere), possibly with holes.
        input.family = "square grid";
        // The side is rounded up and the grid is filled without stopping at n: n = 10 gives side 4
        // and, when not sparse, 16 sites.
        const int side = static_cast<int>(std::ceil(std::sqrt(n)));
        const int spacing = std::uniform_int_distribution<int>(1, 60)(rng);
        const bool sparse = rng() % 2 == 0;
        for (int r = 0; r < side; ++r) {
            for (int c = 0; c < side; ++c) {
                if (!sparse || rng() % 3 != 0) add(c * spacing, r * spacing);
            }
        }
        if (chosen.size() < 2) add(side * spacing, 0);
    } else {
        input.family = "clusters";
        const int clusters = std::uniform_int_distribution<int>(1, 4)(rng);
        std::vector<std::pair<int, int>> centres;
        for (int k = 0; k < clusters; ++k) centres.emplace_back(coordinate(rng), coordinate(rng));
        std::uniform_int_distribution<int> offset(-4, 4);
        // Offsets from -4 to 4 give at most 81 distinct points around a centre, so one cluster can
        // never reach n = 100. Limiting the attempts ends the loop with fewer sites.
        const int attempts = 4 * n;
        for (int a = 0; a < attempts && static_cast<int>(chosen.size()) < n; ++a) {
            const auto& [cx, cy] = centres[rng() % centres.size()];
            add(cx + offset(rng), cy + offset(rng));
        }
    }
    for (const auto& [x, y] : chosen) input.sites.emplace_back(x, y);
    // The set yields its points sorted by x and then y. Shuffling keeps site indices from
    // following the sweep or the geometry.
    std::shuffle(input.sites.begin(), input.sites.end(), rng);

    double left = INFINITY, bottom = INFINITY, right = -INFINITY, top = -INFINITY;
    for (const Point& p : input.sites) {
        left = std::min(left, p.x);
        bottom = std::min(bottom, p.y);
        right = std::max(right, p.x);
        top = std::max(top, p.y);
    }
    const int box_kind = std::uniform_int_distribution<int>(0, 9)(rng);
    if (box_kind == 0) {
        // The tight box has the outermost sites on its border, and it can be flat: two lattice
        // sites share the first row, so its height is 0.
        input.box = Box{left, bottom, right, top};
    } else if (box_kind == 1) {
        const double cx = (left + right) / 2, cy = (bottom + top) / 2;
        // A box of side 2 around the middle leaves most widely spread sites outside it.
        input.box = Box{cx - 1, cy - 1, cx + 1, cy + 1};
    } else {
        const double margin = std::uniform_int_distribution<int>(1, 50)(rng);
        input.box = Box{left - margin, bottom - margin, right + margin, top + margin};
    }
    return input;
}

TEST(BoostDifferential, CellAreasAndNeighboursAgreeWithTheOracle) {
    // The fixed seed makes a failing case number reproducible.
    std::mt19937 rng(20240611);
    // One list set for every case, as a caller keeps it: each call must
    // replace whatever the previous, differently sized diagram left in it.
    std::vector<std::vector<int>> neighbors;
    constexpr int kCases = 400;
    for (int case_number = 0; case_number < kCases; ++case_number) {
        const Input input = make_input(rng, case_number);
        const std::size_t n = input.sites.size();
        SCOPED_TRACE("case " + std::to_string(case_number) + " (" + input.family + ", n = " + std::to_string(n) + ")");

        auto [diagram, closed] = voronoi_test::build(input.sites, input.box);
        EXPECT_TRUE(closed);
        ASSERT_TRUE(voronoi_test::has_consistent_loops(diagram));
        const std::vector<Polygon> polygons = diagram.result_with_neighbors(neighbors);
        ASSERT_EQ(polygons.size(), n);
        ASSERT_EQ(neighbors.size(), n);

        const Oracle oracle = boost_oracle(input.sites, input.box);
        const Box extent = voronoi_test::vertex_extent(diagram);
        // Vertex coordinates are compared relative to the longer side of the oracle's extent,
        // because nearly collinear sites can put vertices very far away.
        const double scale =
            std::max(oracle.extent.right - oracle.extent.left, oracle.extent.top - oracle.extent.bottom);
        EXPECT_NEAR(extent.left, oracle.extent.left, 1e-9 * scale);
        EXPECT_NEAR(extent.bottom, oracle.extent.bottom, 1e-9 * scale);
        EXPECT_NEAR(extent.right, oracle.extent.right, 1e-9 * scale);
        EXPECT_NEAR(extent.top, oracle.extent.top, 1e-9 * scale);

        double total = 0.0;
        int failures = 0;
        for (std::size_t i = 0; i < n && failures < 3; ++i) {
            const double area = signed_area(polygons[i]);
            const double expected = signed_area(oracle_cell(input.sites, i, oracle.all[i], oracle.extent));
            total += area;
            const std::set<int> listed(neighbors[i].begin(), neighbors[i].end());
            const std::set<int> ours = our_neighbours_across_long_edges(diagram, i);
            // The tolerance is relative for large cells and 1e-9 for those below area 1: an
            // expected area of 4000 allows 4e-6, one of 0.25 allows 1e-9.
            const bool area_agrees = std::fabs(area - expected) <= 1e-9 * std::max(expected, 1.0);
            // Each side's long edges are looked up in the other's fuller list, not in its long
            // edges. An edge measured just above kShortEdge by one and just below by the other
            // then causes no failure. Both ranges must be sorted, which the sets ensure.
            const bool ours_known = std::includes(oracle.all[i].begin(), oracle.all[i].end(), ours.begin(), ours.end());
            const bool oracle_listed = std::includes(listed.begin(), listed.end(), oracle.across_long_edges[i].begin(),
                                                    oracle.across_long_edges[i].end());
            if (!area_agrees || !ours_known || !oracle_listed) {
                ++failures;
                ADD_FAILURE() << "site " << i << " at (" << input.sites[i].x << ", " << input.sites[i].y << "): area "
                              << area << " vs " << expected << ", neighbours " << ::testing::PrintToString(ours)
                              << " vs " << ::testing::PrintToString(oracle.across_long_edges[i]);
            }
        }
        // The cells tile the limiting box, so their areas must add up to its area. With no
        // failures the loop has visited every site; stopping early after three would leave the
        // total incomplete.
        if (failures == 0) {
            const double covered = signed_area(voronoi_test::box_polygon(within_far_cell_limit(oracle.extent)));
            EXPECT_NEAR(total, covered, 1e-9 * covered);
        }
        // Later cases are skipped once one has failed, which keeps the report to the first bad
        // input.
        if (HasFailure()) break;
    }
}

}  // namespace

}  // namespace polycover
