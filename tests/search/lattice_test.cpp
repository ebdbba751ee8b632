#include "search/lattice.h"

#include <cmath>

#include <gtest/gtest.h>

#include "certify/covering_certificate.h"
#include "search/coverage.h"
#include "search/voronoi_iteration.h"
#include "search_fixture.h"

namespace polycover {

namespace {

using search_test::bundled_region;
using search_test::inside_region;
using search_test::SearchSetup;

// The lattice keeps or drops a point by its distance to the region.
TEST(RegionDistance, KnownDistances) {
    struct Case {
        const char* region;
        Point p;
        double distance;
    };
    const Case cases[] = {
        {"Square", Point(0.5, 0.5), 0.0},
        {"Square", Point(2.0, 0.5), 1.0},
        {"Square", Point(-3.0, -4.0), 5.0},  // nearest to a corner
        {"Square", Point(0.5, 1.25), 0.25},
        {"SquareHole", Point(0.5, 0.5), 0.1},    // centre of the hole of side 0.2
        {"SquareHole", Point(0.45, 0.5), 0.05},  // nearer the hole's left side
        {"SquareHole", Point(0.2, 0.5), 0.0},
        {"SquareHole", Point(1.5, 0.5), 0.5},  // outside the border: the hole is not looked at
        {"LShape", Point(1.5, 1.5), 0.5},      // in the notch of the L
    };
    for (const Case& c : cases) {
        const Region region = bundled_region(c.region, false);
        EXPECT_NEAR(region.distance(c.p), c.distance, 1e-12) << c.region << " " << c.p.x << " " << c.p.y;
    }
}

TEST(RegionProjection, LandsOnTheBoundaryThatExcludesThePoint) {
    const Region region = bundled_region("SquareHole", false);
    const Point outside = region.projection(Point(1.5, 0.3));
    EXPECT_NEAR(outside.x, 1.0, 1e-12);
    EXPECT_NEAR(outside.y, 0.3, 1e-12);
    const Point in_hole = region.projection(Point(0.45, 0.5));
    EXPECT_NEAR(in_hole.x, 0.4, 1e-12);
    EXPECT_NEAR(in_hole.y, 0.5, 1e-12);
    const Point inside(0.1, 0.9);
    EXPECT_EQ(region.projection(inside), inside);
}

TEST(FindLatticePoints, OneCircleGetsOnlyTheAnchor) {
    SearchSetup setup("Square", false);
    const auto points = find_lattice_points(setup.context, 1, 0.1);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_TRUE(inside_region(setup.region, points[0]));
}

// Whatever the draw: at most n points, pairwise at least the lattice spacing
// apart, all in the region or within the band around it (0.7 r without holes,
// 0.5 r with), and the points outside come nearest first after those inside.
TEST(FindLatticePoints, PointsAreLatticePointsInOrNearTheRegion) {
    struct Case {
        const char* region;
        int n;
        double r;
        double band;
    };
    const Case cases[] = {
        {"Square", 12, 0.2, 0.7},      {"Square", 200, 0.2, 0.7},   {"SquareHole", 12, 0.2, 0.5},
        {"SquareHoles", 60, 0.1, 0.5}, {"Irregular", 40, 0.3, 0.7}, {"Triangle", 500, 0.15, 0.7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region);
        SearchSetup setup(c.region, false);
        for (int draw = 0; draw < 20; ++draw) {
            const auto points = find_lattice_points(setup.context, c.n, c.r);
            ASSERT_LE(static_cast<int>(points.size()), c.n);
            ASSERT_GE(points.size(), 1u);
            double last_outside = 0.0;
            bool seen_outside = false;
            for (std::size_t i = 0; i < points.size(); ++i) {
                const double d = setup.region.distance(points[i]);
                EXPECT_LT(d, c.band * c.r);
                if (d > 1e-10) {
                    EXPECT_GE(d, last_outside);
                    last_outside = d;
                    seen_outside = true;
                } else {
                    EXPECT_FALSE(seen_outside) << "point inside after the filled-up ones";
                }
                for (std::size_t j = 0; j < i; ++j) {
                    EXPECT_GT(points[i].distance(points[j]), std::sqrt(3.0) * c.r * (1 - 1e-9));
                }
            }
        }
    }
}

TEST(FindLatticePoints, TooFewLatticePointsGiveFewerThanN) {
    // Spacing sqrt(3) * 2 around a unit square: the anchor and a few points
    // within 1.4 of the square at most.
    SearchSetup setup("Square", false);
    for (int draw = 0; draw < 10; ++draw) EXPECT_LT(find_lattice_points(setup.context, 20, 2.0).size(), 20u);
}

TEST(GenerateLatticePoints, ShrinksTheSpacingUntilNPointsFit) {
    SearchSetup setup("Square", false);
    for (int n : {1, 5, 12}) {
        const auto points = generate_lattice_points(setup.context, n, 1.0);
        ASSERT_EQ(static_cast<int>(points.size()), n);
        // A lattice of spacing sqrt(3) cannot place 5 or 12 points near the
        // unit square, so the spacing must have shrunk; every point is still
        // within 0.7 of the shrunk spacing parameter, hence within 0.7.
        for (const Point& p : points) EXPECT_LT(setup.region.distance(p), 0.7);
    }
}

// The covering lattice's radius covers by the independent certificate, with
// exactly n centres (spares included), under either flag; the same seeds
// give the same start.
TEST(CoveringLatticeStart, PlacesNCentresThatCoverAtItsRadius) {
    struct Case {
        const char* region;
        int n;
    };
    for (const Case& c : {Case{"Square", 300}, Case{"SquareHoles", 200}, Case{"Irregular", 150}, Case{"Triangle", 7}}) {
        SearchSetup setup(c.region, false);
        SeedSequence seeds(3);
        const Covering start = covering_lattice_start(setup.context, c.n, 20, seeds);
        ASSERT_EQ(static_cast<int>(start.centres.size()), c.n) << c.region;
        ASSERT_TRUE(std::isfinite(start.radius)) << c.region;
        const Certificate certificate = CoveringCertifier(setup.region).certify(start.centres);
        EXPECT_LE(certificate.radius, start.radius * (1 + 1e-9)) << c.region;
        SeedSequence again(3);
        EXPECT_EQ(covering_lattice_start(setup.context, c.n, 20, again).centres, start.centres) << c.region;
    }
}

// Along straight borders the local search from a lattice lines centres up
// within rounding of one line, the sweep's hardest input: the radius the
// search measures is never below the one the independent certificate finds,
// and the solver's measure of the placement is that one.
TEST(CoveringLatticeStart, LocalSearchMeasuresTheCertifiedRadius) {
    for (const char* name : {"Square", "SquareHoles"}) {
        SearchSetup setup(name, false);
        SeedSequence seeds(1);
        const Covering start =
            local_search(setup.context, covering_lattice_start(setup.context, 3000, 20, seeds).centres);
        const double certified = CoveringCertifier(setup.region).certify(start.centres).radius;
        EXPECT_GE(start.radius, certified * (1 - 1e-9)) << name;
        EXPECT_NEAR(covering_radius(setup.context, start.centres), certified, 1e-9 * certified) << name;
    }
}

// The trials spread over the run's threads pick the lattice the caller's
// thread alone picks, bit for bit.
TEST(CoveringLatticeStart, RepeatsOnAnyThreads) {
    SearchSetup alone("SquareHoles", false);
    SeedSequence seeds(5);
    const Covering start = covering_lattice_start(alone.context, 400, 60, seeds);
    for (const int threads : {2, 3}) {
        SearchSetup threaded("SquareHoles", false);
        threaded.context.use_threads(threads);
        SeedSequence again(5);
        const Covering repeated = covering_lattice_start(threaded.context, 400, 60, again);
        EXPECT_EQ(repeated.centres, start.centres) << threads;
        EXPECT_EQ(repeated.radius, start.radius) << threads;
    }
}

TEST(CoveringLatticeStart, StopsAtAStopRequest) {
    SearchSetup setup("Square", false);
    StopRequest stop;
    stop.request();
    SearchContext stopped(setup.region, setup.seeds, setup.reporter, &stop);
    SeedSequence seeds(3);
    EXPECT_TRUE(covering_lattice_start(stopped, 1000, 60, seeds).centres.empty());
}

}  // namespace

}  // namespace polycover
