#include "certify/covering_certificate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "certify/placement_file.h"
#include "support/coverage_oracle.h"

namespace polycover {

namespace {

const Polygon kUnitSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const Polygon kTriangle{{0, 0}, {1, 0}, {0.5, 0.86602540378443864676}};

// Placements whose covering radius is known exactly.
struct KnownCovering {
    const char* name;
    Polygon border;
    std::vector<Point> centres;
    double radius;
    std::vector<Polygon> holes = {};
};

// The unit square less a hole that leaves a frame 1e-9 wide: thinner than
// the rounding of the cells' areas relative to the region's.
const Polygon kFrameHole{{1e-9, 1e-9}, {1 - 1e-9, 1e-9}, {1 - 1e-9, 1 - 1e-9}, {1e-9, 1 - 1e-9}};

class KnownCoverings : public ::testing::TestWithParam<KnownCovering> {};

TEST_P(KnownCoverings, CertifiedRadiusIsTheExactOneWithinRounding) {
    const KnownCovering& known = GetParam();
    const Region region(known.border, known.holes, false);
    CoveringCertifier certifier(region);
    const Certificate certificate = certifier.certify(known.centres);
    EXPECT_GE(certificate.radius, known.radius);
    EXPECT_NEAR(certificate.radius, known.radius, 1e-14);
}

INSTANTIATE_TEST_SUITE_P(
    Exact, KnownCoverings,
    ::testing::Values(KnownCovering{"SquareFourQuarters",
                                    kUnitSquare,
                                    {{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}},
                                    std::sqrt(2.0) / 4},
                      KnownCovering{"SquareOneCentre", kUnitSquare, {{0.5, 0.5}}, std::sqrt(2.0) / 2},
                      KnownCovering{"SquareOffCentre", kUnitSquare, {{0.1, 0.2}}, std::hypot(0.9, 0.8)},
                      KnownCovering{"SquareTwoHalves", kUnitSquare, {{0.25, 0.5}, {0.75, 0.5}}, std::hypot(0.25, 0.5)},
                      KnownCovering{"SquareCoincidentCentres",
                                    kUnitSquare,
                                    {{0.25, 0.5}, {0.75, 0.5}, {0.25, 0.5}, {0.75, 0.5}},
                                    std::hypot(0.25, 0.5)},
                      KnownCovering{
                          "TriangleCentroid", kTriangle, {{0.5, 0.28867513459481288225}}, 0.57735026918962576451},
                      // The sides' midpoints are farthest, on the outer edge
                      // exactly 0.5 (0.25) away, on the inner one 1e-18 more.
                      KnownCovering{"ThinFrameCorners", kUnitSquare, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0.5, {kFrameHole}},
                      KnownCovering{"ThinFrameCornersAndMiddles",
                                    kUnitSquare,
                                    {{0, 0}, {0.5, 0}, {1, 0}, {1, 0.5}, {1, 1}, {0.5, 1}, {0, 1}, {0, 0.5}},
                                    0.25,
                                    {kFrameHole}}),
    [](const auto& info) { return std::string(info.param.name); });

// Far from the origin, as a region in projected metres lies, the rounding
// bound follows the region's size: shifted by amounts every coordinate takes
// exactly, the known coverings keep their radius to 1e-12, never below it.
TEST(CoveringCertifier, CertifiesFarFromTheOriginAsAtIt) {
    const std::vector<KnownCovering> cases{
        {"SquareFourQuarters",
         kUnitSquare,
         {{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}},
         std::sqrt(2.0) / 4},
        {"SquareOneCentre", kUnitSquare, {{0.5, 0.5}}, std::sqrt(2.0) / 2},
        {"SquareTwoHalves", kUnitSquare, {{0.25, 0.5}, {0.75, 0.5}}, std::hypot(0.25, 0.5)},
    };
    for (const Point offset : {Point(500000.5, 4000000.25), Point(-3000000.0, 700000.75)}) {
        for (const KnownCovering& known : cases) {
            Polygon border = known.border;
            for (Point& p : border) p += offset;
            std::vector<Point> centres = known.centres;
            for (Point& c : centres) c += offset;
            const Region region(border, {}, false);
            CoveringCertifier certifier(region);
            const Certificate certificate = certifier.certify(centres);
            double witness_distance = std::numeric_limits<double>::infinity();
            for (const Point& c : centres)
                witness_distance = std::min(witness_distance, c.distance(certificate.witness));
            EXPECT_GE(certificate.radius, known.radius) << known.name << " " << offset.x;
            EXPECT_LE(certificate.radius, known.radius * (1 + 1e-12)) << known.name << " " << offset.x;
            EXPECT_NEAR(witness_distance, known.radius, 1e-9) << known.name;
            EXPECT_TRUE(certifier.covers(centres.front())) << known.name;
        }
    }
}

// The placement a run once wrote at 0.249999998600001 on the triangle: the
// corner (0, 0) is farther than that from every centre.
TEST(CoveringCertifier, CatchesTheUndercountOnTheTriangleCorner) {
    const Region region(kTriangle, {}, true);
    CoveringCertifier certifier(region);
    const Certificate certificate = certifier.certify({{0.2500000095, 4.485e-08},
                                                       {0.375000018058179, 0.216506410725854},
                                                       {0.749999946355425, 0.432966580308221},
                                                       {0.375024713493187, 0.649504819376045},
                                                       {0.750000003, 3.365e-08}});
    EXPECT_NEAR(certificate.radius, 0.2500000095, 1e-10);
    EXPECT_GT(certificate.radius, 0.249999998600001 * (1 + 1e-12));
    EXPECT_EQ(certificate.witness, Point(0, 0));
    EXPECT_TRUE(certificate.outside.empty());
}

// Random placements on a region with a hole and a notch, against the
// brute-force radius over every critical point.
TEST(CoveringCertifier, AgreesWithTheExactOracleOnRandomPlacements) {
    const Polygon border{{0, 0}, {2, 0}, {2, 1}, {1.2, 1}, {1.2, 2}, {0, 2}};
    const std::vector<Polygon> holes{{{0.3, 0.3}, {0.8, 0.3}, {0.8, 0.7}, {0.3, 0.7}}};
    const Region region(border, holes, false);
    CoveringCertifier certifier(region);
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> coordinate(-0.2, 2.2);
    for (int trial = 0; trial < 40; ++trial) {
        std::vector<Point> centres;
        for (int i = 0; i < 1 + trial % 9; ++i) centres.emplace_back(coordinate(random), coordinate(random));
        const Certificate certificate = certifier.certify(centres);
        const auto truth = test_support::brute_force_covering_radius(border, holes, centres);
        EXPECT_GE(certificate.radius, truth.radius) << trial;
        EXPECT_NEAR(certificate.radius, truth.radius, 1e-13 * truth.radius) << trial;
    }
}

// The unit square with 1000 vertices a side at multiples of 1/1000.
Polygon square_of_collinear_runs() {
    Polygon border;
    const int m = 1000;
    for (int i = 0; i < m; ++i) border.emplace_back(i / double(m), 0);
    for (int i = 0; i < m; ++i) border.emplace_back(1, i / double(m));
    for (int i = 0; i < m; ++i) border.emplace_back(1 - i / double(m), 1);
    for (int i = 0; i < m; ++i) border.emplace_back(0, 1 - i / double(m));
    return border;
}

double outside_unit_square(Point p) {
    return std::hypot(std::max({0.0, -p.x, p.x - 1}), std::max({0.0, -p.y, p.y - 1}));
}

struct NearlyCocircular {
    std::string name;
    std::vector<Point> centres;
};

PlacementFile placement_fixture(const std::string& name) {
    return read_placement_file(POLYCOVER_FIXTURE_DIR "/placements/" + name + ".txt");
}

// Centres next to the square's quarter points (as runs wrote them: the first
// fixture, and one more) or next to a 5 x 5 lattice (the other fixtures), or
// a few units in the 15th digit off the quarter points: nearly cocircular, so
// the library's diagram listed a cell turned inside out (the cells' areas did
// not add up) or twisted (its overlay refused the cell), and no radius could
// be certified; on the last fixture a cell cut from the bisectors came out a
// rounding's width off convex. On the plain square and on one whose sides are
// long collinear runs.
TEST(CoveringCertifier, CertifiesNearlyCocircularCentresOnTheSquare) {
    std::vector<NearlyCocircular> placements{
        {"Written",
         {{0.749999999987925, 0.750000000012078}, {0.75, 0.25}, {0.25, 0.75}, {0.250000000012071, 0.249999999987932}}},
        {"Rounded",
         {{0.250000000000001, 0.25},
          {0.25, 0.75},
          {0.750000000000001, 0.250000000000001},
          {0.749999999999998, 0.750000000000003}}},
    };
    for (const char* name : {"SquareCellTurnedInsideOutByNearlyCocircularCentres",
                             "SquareCellTwistedByNearlyCocircularCentres", "SquareBisectorCellRoundedOffConvex"}) {
        placements.push_back({name, placement_fixture(name).centres});
    }
    for (const Polygon& border : {kUnitSquare, square_of_collinear_runs()}) {
        const Region region(border, {}, true);
        CoveringCertifier certifier(region);
        for (const NearlyCocircular& placement : placements) {
            SCOPED_TRACE(placement.name + " on " + std::to_string(border.size()) + " vertices");
            const Certificate certificate = certifier.certify(placement.centres);
            const auto truth = test_support::brute_force_covering_radius(border, {}, placement.centres);
            // The oracle takes candidates up to 1e-12 outside the region,
            // which can raise its radius by as much as they are outside.
            EXPECT_GE(certificate.radius, truth.radius - outside_unit_square(truth.witness));
            EXPECT_NEAR(certificate.radius, truth.radius, 1e-14);
            EXPECT_TRUE(certificate.outside.empty());
        }
    }
    // The radius the run claimed covers, so its file passes a check.
    const PlacementFile written = placement_fixture("SquareCellTurnedInsideOutByNearlyCocircularCentres");
    EXPECT_LE(test_support::brute_force_covering_radius(kUnitSquare, {}, written.centres).radius,
              written.claimed_radius);
}

TEST(CoveringCertifier, ListsTheCentresOutsideTheRegionWithTheBoundaryInside) {
    const Region region(kUnitSquare, {{{0.4, 0.4}, {0.6, 0.4}, {0.6, 0.6}, {0.4, 0.6}}}, true);
    CoveringCertifier certifier(region);
    const Certificate certificate =
        certifier.certify({{0, 0.5}, {1.5, 0.5}, {0.5, 0.5}, {0.4, 0.5}, {1, 1}, {0.5, -1e-9}});
    EXPECT_EQ(certificate.outside, (std::vector<std::size_t>{1, 2, 5}));
}

TEST(CoveringCertifier, RefusesPlacementsWithoutFiniteCentres) {
    const Region region(kUnitSquare, {}, false);
    CoveringCertifier certifier(region);
    EXPECT_THROW(certifier.certify({}), CertificateError);
    EXPECT_THROW(certifier.certify({{0.5, NAN}}), CertificateError);
    EXPECT_THROW(certifier.certify({{0.5, 0.5}, {INFINITY, 0}}), CertificateError);
}

}  // namespace

}  // namespace polycover
