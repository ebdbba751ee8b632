// A region in longitude/latitude, solved in its projection: the radius in
// metres is the geodesic distance from the centres to the farthest point of
// the region, within the error the program reports.

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <GeographicLib/Geodesic.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/program.h"
#include "geometry/point.h"
#include "support/captured_output.h"
#include "support/files.h"

namespace polycover {

namespace {

using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;
using ::testing::HasSubstr;

struct Box {
    double west, south, east, north;
};

std::string geojson_rectangle(const Box& b) {
    std::ostringstream out;
    out.precision(17);
    out << R"({"type": "Polygon", "coordinates": [[[)" << b.west << ", " << b.south << "], [" << b.east << ", "
        << b.south << "], [" << b.east << ", " << b.north << "], [" << b.west << ", " << b.north << "], [" << b.west
        << ", " << b.south << "]]]}";
    return out.str();
}

double nearest_geodesic(const GeographicLib::Geodesic& earth, const std::vector<Point>& centres, double lon,
                        double lat) {
    double nearest = INFINITY;
    for (const Point& c : centres) {
        double metres = 0;
        earth.Inverse(lat, lon, c.y, c.x, metres);
        nearest = std::min(nearest, metres);
    }
    return nearest;
}

// The largest geodesic distance from a point of the rectangle to its nearest
// centre: the best points of a grid, each climbed to its local maximum.
double farthest_geodesic(const Box& b, const std::vector<Point>& centres) {
    const GeographicLib::Geodesic& earth = GeographicLib::Geodesic::WGS84();
    constexpr int kGrid = 40;
    std::vector<std::pair<double, Point>> grid;
    for (int i = 0; i <= kGrid; ++i) {
        for (int j = 0; j <= kGrid; ++j) {
            const Point p(b.west + (b.east - b.west) * i / kGrid, b.south + (b.north - b.south) * j / kGrid);
            grid.emplace_back(nearest_geodesic(earth, centres, p.x, p.y), p);
        }
    }
    std::sort(grid.begin(), grid.end(), [](const auto& l, const auto& r) { return l.first > r.first; });
    double best = 0;
    for (int k = 0; k < 24; ++k) {
        auto [value, p] = grid[k];
        for (double step = (b.east - b.west) / kGrid; step > 1e-11;) {
            bool moved = false;
            for (const Point d : {Point(1, 0), Point(-1, 0), Point(0, 1), Point(0, -1)}) {
                const Point q(std::clamp(p.x + step * d.x, b.west, b.east),
                              std::clamp(p.y + step * d.y, b.south, b.north));
                const double v = nearest_geodesic(earth, centres, q.x, q.y);
                if (v > value) {
                    value = v;
                    p = q;
                    moved = true;
                }
            }
            if (!moved) step /= 2;
        }
        best = std::max(best, value);
    }
    return best;
}

TEST(Geographic, TheRadiusInMetresIsTheGeodesicDistanceToTheFarthestPointWithinTheReportedError) {
    const Box near_sixty{25.0, 60.0, 25.05, 60.02};  // about 2.8 km by 2.2 km
    TempDir dir;
    write_file(dir / "Harbour.geojson", geojson_rectangle(near_sixty));
    for (const char* n : {"3", "5"}) {
        SCOPED_TRACE(n);
        test_support::CapturedOutput out(std::cout);
        ASSERT_EQ(run_program({dir / "Harbour.geojson", n, "1", "--runs", "1", "--cycles", "0", "--seed", "4",
                               "--results-dir", dir / "results"},
                              library_cover()),
                  kExitSuccess);
        EXPECT_THAT(out.text(), HasSubstr("projection error: the radius is within"));
        std::istringstream best(read_file(dir / ("results/Harbour/" + std::string(n) + "-constrained.txt")));
        std::size_t count = 0;
        double radius = 0;
        best >> count >> radius;
        std::vector<Point> centres;
        for (double lon, lat; best >> lon >> lat;) centres.emplace_back(lon, lat);
        ASSERT_EQ(centres.size(), count);
        const std::string geojson = read_file(dir / ("results/Harbour/" + std::string(n) + "-constrained.geojson"));
        const double error = nlohmann::json::parse(geojson)["properties"]["distance_error_m"].get<double>();
        EXPECT_GT(error, 0);
        EXPECT_LT(error, 1.0);
        EXPECT_NEAR(farthest_geodesic(near_sixty, centres), radius, error);
        EXPECT_GT(radius, 300);
    }
}

// The bundled lon/lat region read by the library's read_region and solved
// by cover() gives the command line's radius in metres, from its GeoJSON and
// from the same polygon as WKT declared geographic; the Python module's test
// holds it to the same command line.
TEST(Geographic, OneRegionGivesOneRadiusInMetresThroughTheCommandLineAndTheLibrary) {
    TempDir dir;
    const std::string geojson = POLYCOVER_DATA_DIR "/HarbourIslet.geojson";
    const nlohmann::json polygon = nlohmann::json::parse(read_file(geojson))["features"][0]["geometry"]["coordinates"];
    std::ostringstream wkt;
    wkt.precision(17);
    wkt << "POLYGON (";
    for (std::size_t ring = 0; ring < polygon.size(); ++ring) {
        wkt << (ring > 0 ? ", (" : "(");
        for (std::size_t k = 0; k < polygon[ring].size(); ++k)
            wkt << (k > 0 ? ", " : "") << polygon[ring][k][0].get<double>() << " " << polygon[ring][k][1].get<double>();
        wkt << ")";
    }
    wkt << ")";
    write_file(dir / "Islet.wkt", wkt.str());
    const std::vector<std::string> quick{"5", "0", "--runs", "1", "--cycles", "0", "--seed", "1", "--quiet"};
    const auto program_radius = [&](std::vector<std::string> args) {
        args.insert(args.end(), quick.begin(), quick.end());
        args.insert(args.end(), {"--results-dir", dir / "results", "--json", dir / "start.json"});
        test_support::CapturedOutput out(std::cout), err(std::cerr);
        EXPECT_EQ(run_program(args, library_cover()), kExitSuccess) << err.text();
        return nlohmann::json::parse(read_file(dir / "start.json"))["best"].get<double>();
    };
    const double program = program_radius({geojson});
    EXPECT_GT(program, 100) << "metres, not degrees";
    EXPECT_NEAR(program_radius({dir / "Islet.wkt", "--geographic"}), program, 1e-9 * program);

    CoverOptions options;
    options.n = 5;
    options.runs = 1;
    options.cycles = 0;
    options.seed = 1;
    EXPECT_NEAR(cover(read_region(geojson), options).radius, program, 1e-9 * program);
    RegionReadOptions geographic;
    geographic.geographic = true;
    EXPECT_NEAR(cover(read_region(dir / "Islet.wkt", geographic), options).radius, program, 1e-9 * program);
}

TEST(Geographic, RegionsTooLargeForOneProjectionOrNotInDegreesAreRefused) {
    TempDir dir;
    const std::vector<std::pair<Box, const char*>> cases{
        {{20, 58, 26, 62}, "geographic regions may reach 150 km from it"},
        {{500000, 4000000, 501000, 4001000}, "no longitude/latitude in degrees"},
    };
    for (const auto& [box, reason] : cases) {
        write_file(dir / "Wide.geojson", geojson_rectangle(box));
        test_support::CapturedOutput out(std::cout), err(std::cerr);
        EXPECT_EQ(run_program({dir / "Wide.geojson", "3", "1", "--results-dir", dir / "results"}, library_cover()),
                  kExitSetupFailure);
        EXPECT_THAT(err.text(), HasSubstr(reason));
    }
    // The same far square is fine as plane coordinates.
    test_support::CapturedOutput out(std::cout);
    EXPECT_EQ(run_program({dir / "Wide.geojson", "3", "1", "--planar", "--runs", "1", "--cycles", "0", "--results-dir",
                           dir / "results"},
                          library_cover()),
              kExitSuccess);
}

}  // namespace

}  // namespace polycover
