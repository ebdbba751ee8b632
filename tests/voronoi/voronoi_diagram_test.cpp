#include <latch>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/polygon_contact.h"
#include "voronoi/diagram_checks.h"
#include "voronoi/generate_diagram.h"

namespace polycover {

namespace {

BoundingBox region_box(double left, double bottom, double right, double top) {
    BoundingBox box;
    box.left = left;
    box.bottom = bottom;
    box.right = right;
    box.top = top;
    return box;
}

// Moving hands over the storage: records keep their addresses, so the
// pointers between them (cell loops, twins, site/cell links) stay valid.
TEST(DiagramMove, KeepsRecordAddressesAndLinks) {
    const std::vector<Point> sites{{2, 2}, {2, 8}, {8, 2}, {8, 8}, {5, 5}};
    VoronoiDiagram built = voronoi_test::build(sites, Box{0, 0, 10, 10}).diagram;
    std::vector<const VoronoiDiagram::Site*> site_addresses;
    for (std::uint64_t i = 0; i < built.site_count(); ++i) site_addresses.push_back(built.site(i));
    const VoronoiDiagram::HalfEdge* loop = built.cell(4)->outer_component;
    const std::vector<Polygon> before = built.result();

    VoronoiDiagram moved(std::move(built));
    VoronoiDiagram assigned(std::vector<Point>{{0, 0}});
    assigned = std::move(moved);
    ASSERT_EQ(assigned.site_count(), sites.size());
    for (std::uint64_t i = 0; i < assigned.site_count(); ++i) {
        EXPECT_EQ(assigned.site(i), site_addresses[i]);
        EXPECT_EQ(assigned.site(i)->cell->site, assigned.site(i));
        EXPECT_EQ(assigned.site(i)->index, i);
    }
    EXPECT_EQ(assigned.cell(4)->outer_component, loop);
    EXPECT_TRUE(voronoi_test::has_consistent_loops(assigned));
    EXPECT_EQ(assigned.result(), before);
}

TEST(DiagramConstruction, OneSiteAndOneEmptyCellPerPointInOrder) {
    const VoronoiDiagram empty(std::vector<Point>{});
    EXPECT_EQ(empty.site_count(), 0u);
    const VoronoiDiagram diagram(std::vector<Point>{{1, 2}, {3, 4}, {1, 2}});
    ASSERT_EQ(diagram.site_count(), 3u);
    for (std::uint64_t i = 0; i < 3; ++i) {
        EXPECT_EQ(diagram.site(i)->index, i);
        EXPECT_EQ(diagram.site(i)->cell, diagram.cell(i));
        EXPECT_EQ(diagram.cell(i)->outer_component, nullptr);
    }
    EXPECT_EQ(diagram.site(1)->point, Point(3, 4));
}

// The box is read as (left, bottom, right, top); a box that is wider than
// tall shows any mix-up of the four.
TEST(GenerateDiagram, ClosesAgainstTheGivenBox) {
    const std::optional<VoronoiDiagram> diagram = generate_diagram({{2, 2}, {8, 2}}, region_box(0, 1, 10, 4));
    ASSERT_TRUE(diagram.has_value());
    EXPECT_EQ(diagram->result(),
              (std::vector<Polygon>{{{5, 1}, {5, 4}, {0, 4}, {0, 1}}, {{5, 4}, {5, 1}, {10, 1}, {10, 4}}}));
}

// No diagram exactly when the sweep cannot close the cells against the box;
// sites without a cell (coincident or non-finite) still give a diagram, with
// fewer polygons than sites.
TEST(GenerateDiagram, IsEmptyExactlyWhenTheCellsCannotBeClosed) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Point> ordinary{{1, 1}, {5, 2}, {3, 7}, {8, 8}};
    struct Case {
        std::string name;
        std::vector<Point> sites;
        bool closes;
        std::size_t polygons;
    };
    const std::vector<Case> cases{
        {"ordinary", ordinary, true, 4},
        {"coincident pair", {{1, 1}, {5, 2}, {1, 1}}, true, 2},
        {"NaN coordinate", {{1, 1}, {nan, 2}, {5, 2}}, true, 0},
        {"overflowing coordinates", {{1, 1}, {1e300, 1e300}, {-1e300, 1e300}, {5, 2}}, false, 0},
    };
    const BoundingBox box = region_box(0, 0, 10, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The oracle: what the sweep itself reports for the same box.
        EXPECT_EQ(voronoi_test::build(c.sites, Box{0, 0, 10, 10}).closed, c.closes);
        const std::optional<VoronoiDiagram> diagram = generate_diagram(c.sites, box);
        ASSERT_EQ(diagram.has_value(), c.closes);
        if (diagram) {
            EXPECT_EQ(diagram->result().size(), c.polygons);
        }
    }
}

struct DiagramOutput {
    std::vector<Polygon> polygons;
    std::vector<std::vector<int>> neighbors;
    bool operator==(const DiagramOutput&) const = default;
};

struct DiagramInput {
    std::vector<Point> sites;
    BoundingBox box;
};

// Random sites in a box of random shape, a few of them repeated, so that the
// polygons' positions differ from the sites' indices.
std::vector<DiagramInput> random_inputs(std::uint32_t seed, int count) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<DiagramInput> inputs;
    for (int k = 0; k < count; ++k) {
        const double width = 5 + 30 * unit(rng);
        const double height = 5 + 30 * unit(rng);
        const int n = std::uniform_int_distribution<int>(500, 4000)(rng);
        DiagramInput& input = inputs.emplace_back(DiagramInput{{}, region_box(0, 0, width, height)});
        for (int i = 0; i < n; ++i) {
            if (i > 0 && rng() % 40 == 0) {
                input.sites.push_back(input.sites[rng() % input.sites.size()]);
            } else {
                input.sites.emplace_back(width * unit(rng), height * unit(rng));
            }
        }
    }
    return inputs;
}

// The lists vector is reused from one diagram to the next, as a caller does.
std::vector<DiagramOutput> generate_outputs(const std::vector<DiagramInput>& inputs) {
    std::vector<DiagramOutput> outputs;
    std::vector<std::vector<int>> neighbors;
    for (const DiagramInput& input : inputs) {
        DiagramOutput& output = outputs.emplace_back();
        const std::optional<VoronoiDiagram> diagram = generate_diagram(input.sites, input.box);
        if (!diagram) continue;
        output.polygons = diagram->result_with_neighbors(neighbors);
        output.neighbors = neighbors;
    }
    return outputs;
}

// Nothing is shared between two diagrams: built in two threads at once they
// come out as they do built one after the other. Each thread builds a run of
// small diagrams, so that the two are in every phase (sweep, closing,
// extraction) at the same time over and over.
TEST(GenerateDiagram, DiagramsBuiltInParallelThreadsEqualThoseBuiltInTurn) {
    const std::vector<DiagramInput> first_inputs = random_inputs(23, 40);
    const std::vector<DiagramInput> second_inputs = random_inputs(29, 40);
    const std::vector<DiagramOutput> first_in_turn = generate_outputs(first_inputs);
    const std::vector<DiagramOutput> second_in_turn = generate_outputs(second_inputs);
    for (const DiagramOutput& output : first_in_turn) ASSERT_FALSE(output.polygons.empty());
    for (const DiagramOutput& output : second_in_turn) ASSERT_FALSE(output.polygons.empty());

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<DiagramOutput> first_in_parallel;
        std::vector<DiagramOutput> second_in_parallel;
        std::latch start(2);
        std::thread first([&] {
            start.arrive_and_wait();
            first_in_parallel = generate_outputs(first_inputs);
        });
        std::thread second([&] {
            start.arrive_and_wait();
            second_in_parallel = generate_outputs(second_inputs);
        });
        first.join();
        second.join();
        EXPECT_TRUE(first_in_parallel == first_in_turn);
        EXPECT_TRUE(second_in_parallel == second_in_turn);
    }
}

}  // namespace

}  // namespace polycover
