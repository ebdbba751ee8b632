/*
 * Exercises cover() with sites that must stay where they are while new circles are searched around
 * them, and the functions that read such sites and check spacing. The sites come first in the
 * resulting centres, in the order given, with their coordinates unchanged, and the new circles
 * follow. The tests go from sites alone, through mixed searches and written files, to reading site
 * files, refused options and a minimum spacing. Coverings are checked by verify() or against a
 * known radius, so no test depends on where the search puts a new circle.
 */
#include <cmath>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "polycover/polycover.h"
#include "support/files.h"

namespace polycover {

namespace {

using ::testing::HasSubstr;

const RegionRings kUnitSquare{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {}};
// Each centre serves a square of side 0.5, whose corners lie half a diagonal away: sqrt(0.5) / 2 =
// 0.35355, the same as sqrt(2) / 4.
const std::vector<Coordinate> kQuarters{{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}};
const double kQuarterRadius = std::sqrt(2.0) / 4;

// Here n counts only the new circles; the fixed sites come on top of it. The seed is constant, so
// two calls differ only in what a test changes.
CoverOptions quick(int n, std::vector<Coordinate> fixed) {
    CoverOptions options;
    options.n = n;
    options.runs = 1;
    options.cycles = 2;
    options.seed = 1;
    options.fixed_sites = std::move(fixed);
    return options;
}

// There is no tolerance, so a coordinate that went through a translation and came back off by its
// last bit counts as different.
bool same_bits(const Coordinate& a, const Coordinate& b) { return a.x == b.x && a.y == b.y; }

TEST(FixedSites, WithoutNewCirclesGiveTheirOwnCoveringRadius) {
    // Zero new circles is accepted because there are sites, and the radius is then simply what
    // those sites need to cover the square.
    const CoverResult result = cover(kUnitSquare, quick(0, kQuarters));
    EXPECT_NEAR(result.radius, kQuarterRadius, 1e-12);
    ASSERT_EQ(result.centres.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(same_bits(result.centres[i], kQuarters[i]));
}

TEST(FixedSites, TwoOfTheOptimalFourLeaveTheOtherTwoToTheSearch) {
    // The two sites are diagonal neighbours, (0.25, 0.25) and (0.75, 0.75), so the search has to
    // find the other diagonal to reach the same radius.
    const CoverResult result = cover(kUnitSquare, quick(2, {kQuarters[0], kQuarters[3]}));
    EXPECT_NEAR(result.radius, kQuarterRadius, 1e-9);
    ASSERT_EQ(result.centres.size(), 4u);
    EXPECT_TRUE(same_bits(result.centres[0], kQuarters[0]));
    EXPECT_TRUE(same_bits(result.centres[1], kQuarters[3]));
    EXPECT_TRUE(verify(kUnitSquare, result.centres, result.radius).covers);
}

// A site whose cell misses the region covers nothing of it, and must not
// keep the Voronoi steps from the new centres.
TEST(FixedSites, ASiteAwayFromTheRegionLeavesTheSearchAsItWas) {
    const auto run = [](std::vector<Coordinate> fixed, int& regenerated) {
        CoverOptions options = quick(5, std::move(fixed));
        options.search_messages = true;
        return cover(kUnitSquare, options, [&regenerated](const Progress& event) {
            // The comparison adds 1 for each matching event and 0 for others, which makes the
            // number of regenerations comparable between the two runs.
            regenerated += event.kind == Progress::Kind::CellsRegenerated;
            return true;
        });
    };
    int regenerated_alone = 0, regenerated = 0;
    const CoverResult expected = run({}, regenerated_alone);
    // The site is at least 4 * sqrt(2), about 5.66, from the square, so any centre in the square
    // is nearer to all of its points and the site's cell cannot touch it.
    const CoverResult result = run({{5.0, 5.0}}, regenerated);
    EXPECT_EQ(regenerated, regenerated_alone);
    EXPECT_NEAR(result.radius, expected.radius, 1e-12);
    EXPECT_TRUE(verify(kUnitSquare, result.centres, result.radius).covers);
}

// A square far from the origin is solved in translated coordinates, which
// no map there and back keeps to the last bit: the files must hold the
// site as it was given.
TEST(FixedSites, EveryWrittenFileKeepsTheSiteBitForBitAndVerifies) {
    const double x0 = 1000.1, y0 = 2000.3;
    const RegionRings square{{{x0, y0}, {x0 + 1, y0}, {x0 + 1, y0 + 1}, {x0, y0 + 1}}, {}};
    // The site lies on the square's right edge, and 1000.1 and 2000.3 have no exact binary form,
    // so a shift to the origin and back could alter the last bit.
    const Coordinate corner{x0 + 1, y0 + 0.1};
    test_support::TempDir dir;
    CoverOptions options = quick(4, {corner});
    options.runs = 2;
    options.results_dir = dir.path().string();
    options.results_name = "square";
    const CoverResult result = cover(square, options);
    ASSERT_TRUE(std::isfinite(result.radius));
    EXPECT_TRUE(same_bits(result.centres.front(), corner));
    // The file name carries the 4 new circles, although each placement holds 5 centres with the
    // site. The files of both runs are checked as well.
    std::vector<std::string> placements{dir / "square/4.txt"};
    for (const RunResult& run : result.runs) placements.push_back(run.file);
    for (const std::string& path : placements) {
        SCOPED_TRACE(path);
        const Placement placement = read_placement(path);
        ASSERT_EQ(placement.centres.size(), 5u);
        EXPECT_EQ(placement.fixed, 1u);
        EXPECT_TRUE(same_bits(placement.centres.front(), corner));
        EXPECT_TRUE(verify(square, placement.centres, placement.radius).covers);
    }
    // The map marks the site and holds its very numbers.
    const nlohmann::json map = nlohmann::json::parse(test_support::read_file(dir / "square/4.geojson"));
    int fixed_centres = 0;
    for (const nlohmann::json& feature : map["features"]) {
        // The role is tested first, so "fixed" is looked up on centres alone; looking up an absent
        // key in a const nlohmann object is undefined.
        if (feature["properties"]["role"] != "centre" || feature["properties"]["fixed"] != true) continue;
        ++fixed_centres;
        EXPECT_EQ(feature["geometry"]["coordinates"][0].get<double>(), corner.x);
        EXPECT_EQ(feature["geometry"]["coordinates"][1].get<double>(), corner.y);
    }
    // Without this count the loop would also pass on a map that marks no site at all.
    EXPECT_EQ(fixed_centres, 1);
}

// The same three points are written as WKT, as GeoJSON split over a Point and a MultiPoint, and as
// a placement text whose header lines and "fixed" mark must not disturb the coordinates. All must
// come back in file order.
TEST(ReadSites, ReadsPointsOfEveryFormatInOrder) {
    test_support::TempDir dir;
    const std::vector<Coordinate> expected{{0.1, 0.2}, {0.3, 0.4}, {0.5, 0.6}};
    struct Case {
        const char* name;
        const char* text;
    };
    for (const Case& c : {Case{"sites.wkt", "MULTIPOINT ((0.1 0.2), (0.3 0.4), (0.5 0.6))"},
                          Case{"sites.geojson", R"({"type": "FeatureCollection", "features": [
                               {"type": "Feature", "properties": {}, "geometry": {"type": "Point", "coordinates": [0.1, 0.2]}},
                               {"type": "Feature", "properties": {}, "geometry":
                                   {"type": "MultiPoint", "coordinates": [[0.3, 0.4], [0.5, 0.6]]}}]})"},
                          Case{"sites.txt", "Time: 1\nR: 2\n0.1 0.2 fixed\n0.3 0.4\n0.5 0.6\n"}}) {
        SCOPED_TRACE(c.name);
        test_support::write_file(dir / c.name, c.text);
        const std::vector<Coordinate> sites = read_sites(dir / c.name);
        ASSERT_EQ(sites.size(), expected.size());
        for (std::size_t i = 0; i < sites.size(); ++i) EXPECT_TRUE(same_bits(sites[i], expected[i]));
    }
    // Other geometries, an empty set of points and broken JSON are all refused, and the message
    // must name the file. The exception is caught by hand because its text is checked too.
    for (const Case& c : {Case{"polygon.wkt", "POLYGON ((0 0, 1 0, 1 1, 0 0))"}, Case{"empty.wkt", "MULTIPOINT EMPTY"},
                          Case{"line.geojson", R"({"type": "LineString", "coordinates": [[0, 0], [1, 1]]})"},
                          Case{"garbled.json", "{"}}) {
        SCOPED_TRACE(c.name);
        test_support::write_file(dir / c.name, c.text);
        try {
            read_sites(dir / c.name);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_THAT(error.what(), HasSubstr("site file " + (dir / c.name)));
        }
    }
    // A file that is not there has its own exception type, apart from a file whose content is
    // refused.
    EXPECT_THROW(read_sites(dir / "missing.wkt"), UnreadableRegionFile);
}

TEST(FixedSites, RefusalsNameTheirField) {
    struct Case {
        const char* name;
        // Changes options that start out valid, n = 0 with one site at (0.5, 0.5), so that each
        // case is refused for its own reason.
        std::function<void(CoverOptions&)> change;
        const char* message;
    };
    const std::vector<Case> cases{
        {"no new circle and no site", [](CoverOptions& o) { o.fixed_sites.clear(); }, "n: must be at least 1"},
        {"a site not finite",
         [](CoverOptions& o) {
             o.fixed_sites.push_back({NAN, 0});
         },
         "fixed_sites: "},
        {"two sites in one place",
         [](CoverOptions& o) {
             // Repeats the starting site, which makes the pair sites 1 and 2, counted from one.
             o.fixed_sites.push_back({0.5, 0.5});
         },
         "fixed_sites: sites 1 and 2 stand in one place"},
        {"a negative spacing", [](CoverOptions& o) { o.min_spacing = -1; }, "min_spacing: must be finite"},
        {"a spacing no placement can keep",
         [](CoverOptions& o) {
             // Discs of radius 0.15 around centres 0.3 apart do not overlap and stay within 0.15
             // of the square, an area of about 1.671. Twenty-four of them need 24 * 0.0707, about
             // 1.696, so they cannot fit.
             o.n = 24;
             o.constrained = true;
             o.min_spacing = 0.3;
         },
         "min_spacing: 24 centres 0.3 apart cannot all stand in the region"},
        // A region read in feet and solved in metres would leave the sites
        // a third of the way to where they are.
        {"a region whose coordinates were converted",
         [](CoverOptions& o) { o.region_conversion = "US survey feet converted to metres"; },
         "fixed_sites: the region's coordinates were converted when read (US survey feet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoverOptions options = quick(0, {{0.5, 0.5}});
        c.change(options);
        try {
            cover(kUnitSquare, options);
            // FAIL leaves the whole test, so the cases after an accepted one do not run, whereas
            // ADD_FAILURE in the reading test carries on.
            FAIL() << "accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message));
        }
    }
}

TEST(MinSpacing, KeepsNewCentresApartFromEachOtherAndTheFixedOnes) {
    CoverOptions options = quick(4, {{0.1, 0.1}});
    options.constrained = true;
    options.min_spacing = 0.45;
    const CoverResult result = cover(kUnitSquare, options);
    ASSERT_EQ(result.centres.size(), 5u);
    EXPECT_TRUE(verify(kUnitSquare, result.centres, result.radius, true).covers);
    const SpacingCheck spacing = verify_spacing(kUnitSquare, result.centres, 0.45, 1);
    EXPECT_TRUE(spacing.holds);
    EXPECT_GE(spacing.least_distance, 0.45);
    // Closer than the spacing asks is found and named.
    const SpacingCheck tight = verify_spacing(kUnitSquare, result.centres, 2 * spacing.least_distance, 1);
    EXPECT_FALSE(tight.holds);
    EXPECT_FALSE(tight.too_close.empty());
}

}  // namespace

}  // namespace polycover
