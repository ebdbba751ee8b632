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
#include "support/ogr_reading.h"
#include "support/files.h"

namespace polycover {

namespace {

using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;
using ::testing::HasSubstr;
using ::testing::Not;

// Sides in degrees, except where a test deliberately gives plane coordinates. The field order
// matters, because the tests fill it by position.
struct Box {
    double west, south, east, north;
};

// Longitudes beyond 180 (a box across the antimeridian) are written less a
// whole turn, as a file has them.
std::string geojson_rectangle(const Box& b) {
    const double west = b.west > 180 ? b.west - 360 : b.west;
    const double east = b.east > 180 ? b.east - 360 : b.east;
    std::ostringstream out;
    out.precision(17);
    out << R"({"type": "Polygon", "coordinates": [[[)" << west << ", " << b.south << "], [" << east << ", " << b.south
        << "], [" << east << ", " << b.north << "], [" << west << ", " << b.north << "], [" << west << ", " << b.south
        << "]]]}";
    return out.str();
}

// Points hold longitude in x and latitude in y, while Inverse takes latitude first, hence the
// swapped c.y, c.x. With no centres the result stays infinite.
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
    // Both ends are included, giving 41 x 41 = 1681 points with the border and corners among them.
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
    // The distance has several local maxima, so climbing from the single best grid point could
    // miss the largest. The 24 highest starts are climbed and the best result kept.
    for (int k = 0; k < 24; ++k) {
        auto [value, p] = grid[k];
        // The step is in degrees and begins at one grid cell's width: 0.05 / 40 = 0.00125 for the
        // box used here. It halves only after a round in which no direction improved, so 27
        // halvings bring it below 1e-11 and end the climb.
        for (double step = (b.east - b.west) / kGrid; step > 1e-11;) {
            bool moved = false;
            for (const Point d : {Point(1, 0), Point(-1, 0), Point(0, 1), Point(0, -1)}) {
                // Clamping keeps the climb inside the rectangle, so a maximum on a side or corner
                // can be reached but not passed.
                const Point q(std::clamp(p.x + step * d.x, b.west, b.east),
                              std::clamp(p.y + step * d.y, b.south, b.north));
                const double v = nearest_geodesic(earth, centres, q.x, q.y);
                // Strictly greater, so a clamped move that stays in place does not count as
                // progress and the step can shrink. An accepted move takes effect at once, and the
                // remaining directions start from the new point.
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

struct GeographicCase {
    const char* name;
    Box box;
    const char* n;
    const char* flag;
};

TEST(Geographic, TheRadiusInMetresIsTheGeodesicDistanceToTheFarthestPointWithinTheReportedError) {
    const std::vector<GeographicCase> cases{
        {"near sixty, about 2.8 km by 2.2 km", {25.0, 60.0, 25.05, 60.02}, "3", "1"},
        {"near sixty, five circles", {25.0, 60.0, 25.05, 60.02}, "5", "0"},
        // 2 km across the antimeridian: solved where it is, not the long way round.
        {"across the antimeridian", {179.991, -0.009, 180.009, 0.009}, "4", "1"},
        // Its parallels bend by 100 m in the projection unless cut into pieces.
        {"one degree near sixty", {10.0, 60.0, 11.0, 61.0}, "30", "0"},
    };
    for (const GeographicCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        write_file(dir / "Harbour.geojson", geojson_rectangle(c.box));
        test_support::CapturedOutput out(std::cout);
        ASSERT_EQ(run_program({dir / "Harbour.geojson", c.n, c.flag, "--runs", "1", "--cycles", "0", "--seed", "4",
                               "--results-dir", dir / "results"},
                              library_cover()),
                  kExitSuccess);
        EXPECT_THAT(out.text(), HasSubstr("projection error: the radius is within"));
        EXPECT_THAT(out.text(), Not(HasSubstr("too far for one projection")));
        const std::string stem =
            "results/Harbour/" + std::string(c.n) + (std::string(c.flag) == "1" ? "-constrained" : "");
        const std::string best_path = dir / (stem + ".txt");
        std::istringstream best(read_file(best_path));
        std::size_t count = 0;
        double radius = 0;
        best >> count >> radius;
        std::vector<Point> centres;
        for (double lon, lat; best >> lon >> lat;) {
            EXPECT_LE(std::abs(lon), 180.0);
            centres.emplace_back(lon, lat);
        }
        ASSERT_EQ(centres.size(), count);
        const std::string geojson = read_file(dir / (stem + ".geojson"));
        const double error = nlohmann::json::parse(geojson)["properties"]["distance_error_m"].get<double>();
        EXPECT_GT(error, 0);
        EXPECT_LT(error, 1e-4 * radius);
        EXPECT_NEAR(farthest_geodesic(c.box, centres), radius, error);
        std::vector<std::string> verify{"verify", dir / "Harbour.geojson", best_path};
        if (std::string(c.flag) == "1") verify.push_back("--constraint");
        EXPECT_EQ(run_program(verify, library_cover()), kExitSuccess);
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

// The OGR geometries of every feature of `role` in a written map.
std::vector<OGRGeometryH> geometries_of(const nlohmann::json& map, const std::string& role) {
    std::vector<OGRGeometryH> geometries;
    for (const nlohmann::json& feature : map["features"]) {
        if (feature["properties"]["role"] != role) continue;
        geometries.push_back(OGR_G_CreateGeometryFromJson(feature["geometry"].dump().c_str()));
    }
    return geometries;
}

// RFC 7946 asks a geometry across the antimeridian to be cut there: each
// ring of the region and the circles keeps to one side, by the right-hand
// rule, GDAL reads the map in WGS 84, and the circles' parts still cover the
// region's.
TEST(Geographic, TheMapOfARegionAcrossTheAntimeridianCutsItsPolygonsThere) {
    TempDir dir;
    write_file(dir / "Date.geojson", geojson_rectangle({179.991, -0.009, 180.009, 0.009}));
    {
        test_support::CapturedOutput out(std::cout);
        ASSERT_EQ(run_program({dir / "Date.geojson", "4", "0", "--runs", "1", "--cycles", "0", "--seed", "4",
                               "--results-dir", dir / "results"},
                              library_cover()),
                  kExitSuccess);
    }
    const std::string path = dir / "results/Date/4.geojson";
    const nlohmann::json map = nlohmann::json::parse(read_file(path));
    int cut = 0;
    for (const nlohmann::json& feature : map["features"]) {
        const nlohmann::json& geometry = feature["geometry"];
        if (geometry["type"] == "Point") continue;
        cut += geometry["type"] == "MultiPolygon";
        const nlohmann::json polygons = geometry["type"] == "MultiPolygon"
                                            ? geometry["coordinates"]
                                            : nlohmann::json::array({geometry["coordinates"]});
        for (const nlohmann::json& polygon : polygons) {
            for (std::size_t r = 0; r < polygon.size(); ++r) {
                double west = 180, east = -180, twice_area = 0;
                const nlohmann::json& ring = polygon[r];
                for (std::size_t k = 0; k + 1 < ring.size(); ++k) {
                    const double lon = ring[k][0], lat = ring[k][1];
                    west = std::min(west, lon);
                    east = std::max(east, lon);
                    twice_area += lon * ring[k + 1][1].get<double>() - ring[k + 1][0].get<double>() * lat;
                }
                EXPECT_GE(west, -180);
                EXPECT_LE(east, 180);
                EXPECT_LE(east - west, 180);
                EXPECT_EQ(twice_area > 0, r == 0) << "exterior counterclockwise, holes clockwise";
            }
        }
    }
    // The region and the circles over the antimeridian at least.
    EXPECT_GE(cut, 3);

    const std::vector<test_support::ReadLayer> layers = test_support::read_layers(path);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_TRUE(test_support::same_crs(layers[0].crs_wkt, "EPSG:4326"));
    EXPECT_EQ(layers[0].features.size(), map["features"].size());

    const OGRGeometryH region = geometries_of(map, "region").at(0);
    OGRGeometryH circles = OGR_G_CreateGeometry(wkbMultiPolygon);
    for (OGRGeometryH circle : geometries_of(map, "circle")) {
        OGRGeometryH joined = OGR_G_Union(circles, circle);
        OGR_G_DestroyGeometry(circles);
        OGR_G_DestroyGeometry(circle);
        circles = joined;
    }
    OGRGeometryH uncovered = OGR_G_Difference(region, circles);
    ASSERT_NE(uncovered, nullptr);
    EXPECT_LE(OGR_G_Area(uncovered), 1e-12 * OGR_G_Area(region));
    for (OGRGeometryH made : {region, circles, uncovered}) OGR_G_DestroyGeometry(made);
}

TEST(Geographic, RegionsTooLargeForOneProjectionOrNotInDegreesAreRefused) {
    TempDir dir;
    struct Refused {
        Box box;
        const char* n;
        const char* reason;
    };
    const std::vector<Refused> cases{
        {{20, 58, 26, 62}, "3", "geographic regions may reach 150 km from it"},
        {{500000, 4000000, 501000, 4001000}, "3", "no longitude/latitude in degrees"},
        {{-180, 89.9, 180, 90}, "5", "the region touches the North Pole"},
        {{10, -90, 11, -89.5}, "5", "the region touches the South Pole"},
        // One circle over a degree at the equator reaches 110 km from the
        // centre, where the scale is off by more than 1e-4.
        {{10, 0, 11, 1}, "1", "one projection cannot serve this region for 1 circles"},
    };
    for (const Refused& refused : cases) {
        SCOPED_TRACE(refused.reason);
        write_file(dir / "Wide.geojson", geojson_rectangle(refused.box));
        test_support::CapturedOutput out(std::cout), err(std::cerr);
        EXPECT_EQ(run_program({dir / "Wide.geojson", refused.n, "1", "--results-dir", dir / "results"},
                              library_cover()),
                  kExitSetupFailure);
        EXPECT_THAT(err.text(), HasSubstr(refused.reason));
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
