// Regions far from the solver's coordinates of order one: tiny, huge and far
// from the origin. The solver sees them scaled by a power of two and moved
// to the origin; what is written is in the file's coordinates.

#include <cmath>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/program.h"
#include "certify/placement_file.h"
#include "problem/region.h"
#include "regionio/region_texts.h"
#include "support/captured_output.h"
#include "support/coverage_oracle.h"
#include "support/files.h"

namespace polycover {

namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::Rings;
using test_support::TempDir;
using test_support::write_file;

// The least radius of five circles covering the unit square.
constexpr double kFiveInUnitSquare = 0.32616058400398728;

// A run file or a best-placement file, as `verify` reads it.
PlacementFile read_placement(const std::string& path) { return parse_placement(read_file(path)); }

class AnyScale : public ::testing::Test {
protected:
    // Solves the WKT region `rings` seeded and cycle-bounded; the best
    // placement it writes.
    PlacementFile solve(const Rings& rings, const std::string& name, int n, const std::string& cycles, int flag = 1) {
        const std::string path = dir / (name + ".wkt");
        write_file(path, test_support::wkt_text(rings));
        test_support::CapturedOutput out(std::cout);
        const int status = run_program({path, std::to_string(n), std::to_string(flag), "--runs", "1", "--cycles",
                                        cycles, "--seed", "5", "--results-dir", dir / "results"},
                                       library_cover());
        EXPECT_EQ(status, kExitSuccess);
        return read_placement(dir / ("results/" + name + "/" + std::to_string(n) + (flag != 0 ? "-constrained" : "") +
                                     ".txt"));
    }

    // Every placement written for `name` covers `rings` at the radius it
    // claims, measured in the file's coordinates.
    void expect_written_placements_cover(const Rings& rings, const std::string& name) {
        int checked = 0;
        for (const auto& entry : fs::recursive_directory_iterator(dir.path() / "results" / name)) {
            const std::string file = entry.path().filename().string();
            if (!entry.is_regular_file() || entry.path().extension() != ".txt" || file == "log.txt" ||
                file == "ResultSummary.txt") {
                continue;
            }
            const PlacementFile placement = read_placement(entry.path().string());
            const auto truth = test_support::brute_force_covering_radius(rings.border, rings.holes, placement.centres);
            EXPECT_LE(truth.radius, placement.claimed_radius * (1 + 1e-9)) << file;
            ++checked;
        }
        EXPECT_GE(checked, 2);
    }

    TempDir dir;
};

Polygon mapped(const Polygon& ring, double scale, Point shift) {
    Polygon result;
    for (const Point& p : ring) result.emplace_back(p.x * scale + shift.x, p.y * scale + shift.y);
    return result;
}

// The hole's coordinates are binary fractions, so that the translation back
// to the origin is exact and the solver sees the very same region: a seeded
// run follows its path only on identical input.
TEST_F(AnyScale, AHoledRegionScaledAndMovedToUtmGivesTheScaledRadius) {
    const Rings original{{{0, 0}, {1, 0}, {1, 1}, {0, 1}},
                         {{{0.375, 0.375}, {0.625, 0.375}, {0.625, 0.625}, {0.375, 0.625}}}};
    constexpr double kScale = 8192;
    const Point utm(500000, 4000000);
    Rings far{mapped(original.border, kScale, utm), {mapped(original.holes[0], kScale, utm)}};
    for (int flag : {0, 1}) {
        SCOPED_TRACE(flag);
        const std::string name = "Far" + std::to_string(flag);
        const PlacementFile near = solve(original, "Near" + std::to_string(flag), 5, "1", flag);
        const PlacementFile placed = solve(far, name, 5, "1", flag);
        EXPECT_NEAR(placed.claimed_radius / (kScale * near.claimed_radius), 1.0, 1e-9);
        for (std::size_t i = 0; i < placed.centres.size(); ++i) {
            EXPECT_NEAR(placed.centres[i].x, near.centres[i].x * kScale + utm.x, 1e-6);
            EXPECT_NEAR(placed.centres[i].y, near.centres[i].y * kScale + utm.y, 1e-6);
        }
        expect_written_placements_cover(far, name);
        const std::string best = flag != 0 ? "5-constrained" : "5";
        const std::string geojson = read_file(dir / ("results/" + name + "/" + best + ".geojson"));
        // Plane coordinates without a CRS stay as the file has them.
        const nlohmann::json centre = nlohmann::json::parse(geojson)["features"][1];
        EXPECT_EQ(centre["properties"]["role"], "centre");
        EXPECT_NEAR(centre["geometry"]["coordinates"][0].get<double>(), placed.centres[0].x, 1e-6);
        EXPECT_NEAR(centre["geometry"]["coordinates"][1].get<double>(), placed.centres[0].y, 1e-6);
        EXPECT_TRUE(fs::exists(dir.path() / "results" / name / (best + ".svg")));
    }
}

TEST_F(AnyScale, SquaresOfEverySizeAndPlaceReachTheKnownOptimumOfFiveCircles) {
    struct Case {
        const char* name;
        double side;
        Point corner;
    };
    const std::vector<Case> cases{
        {"micro", 1e-6, {0, 0}}, {"tenmicro", 1e-5, {0, 0}}, {"tenth_milli", 1e-4, {0, 0}},
        {"milli", 1e-3, {0, 0}}, {"kilo", 1e3, {0, 0}},      {"ten_km", 1e4, {0, 0}},
        {"giga", 1e9, {0, 0}},   {"moved", 1, {2000, 2000}}, {"ten_km_utm", 1e4, {500000, 4000000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Rings square{mapped({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, c.side, c.corner), {}};
        const PlacementFile best = solve(square, c.name, 5, "0");
        EXPECT_NEAR(best.claimed_radius / (c.side * kFiveInUnitSquare), 1.0, 1e-6);
        expect_written_placements_cover(square, c.name);
    }
}

}  // namespace

}  // namespace polycover
