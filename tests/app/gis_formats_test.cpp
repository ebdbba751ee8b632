// A park in UTM metres and a town in longitude/latitude, each in the forms
// GIS users hold them: every form gives the same radius in metres through
// the command line and the C++ API, and every placement written covers.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "polycover/polycover.h"
#include "support/files.h"
#include "support/gdal_files.h"

namespace polycover {

namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;
using test_support::VectorFeature;
using test_support::write_vector_layer;
using ::testing::HasSubstr;

// Ends in a slash, so file names are appended to it directly.
const std::string kFixtures = POLYCOVER_FIXTURE_DIR "/regions/";
// Goes into the command line, the name of the best file and CoverOptions alike, so all three
// change together.
constexpr int kCircles = 4;
// The zone and datum of the EPSG:32633 park layers with only the unit changed, so a reader that
// ignores the unit would get a radius over three times too large.
const std::string kUtmInFeet = "+proj=utm +zone=33 +datum=WGS84 +units=us-ft +type=crs";

// One way of holding a region. `options` and `reading` must ask for the same thing, one for the
// command line and the other for read_region, or the two radii would come from different readings.
struct Form {
    std::string file;     // under the scratch directory
    std::string options;  // on the command line
    RegionReadOptions reading;
};

// Runs a shell command and unpacks its exit code from the wait status that std::system returns. A
// command ended by a signal fails the expectation, but the caller still gets a value.
int status_of(const std::string& command) {
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw)) << command;
    return WEXITSTATUS(raw);
}

// The park and the town written as GIS tools write them.
void write_forms(const TempDir& dir) {
    fs::create_directories(dir.path() / "bare");
    fs::create_directories(dir.path() / "shp");
    fs::copy_file(kFixtures + "park.wkt", dir / "park.wkt");
    fs::copy_file(kFixtures + "park.prj", dir / "park.prj");
    // A second copy without the .prj beside it, so that its reference system has to come from
    // --crs.
    fs::copy_file(kFixtures + "park.wkt", dir / "bare/park.wkt");
    const std::vector<VectorFeature> park{{read_file(kFixtures + "park.wkt"), "Park"}};
    write_vector_layer(dir / "park.gpkg", "GPKG", "EPSG:32633", "park", park);
    write_vector_layer(dir / "shp/park.shp", "ESRI Shapefile", "EPSG:32633", "park", park);
    // The same UTM zone in US survey feet, as a State Plane user holds it.
    write_vector_layer(dir / "park-feet.gpkg", "GPKG", kUtmInFeet, "park", park, "EPSG:32633");
    // Two layers go into one file, and the polygon layer holds a pond ahead of the park. Reaching
    // the park therefore takes both the layer name and the attribute filter.
    write_vector_layer(dir / "parks.gpkg", "GPKG", "EPSG:32633", "signs", {{"POINT (501000 5300500)", "Gate"}});
    write_vector_layer(dir / "parks.gpkg", "GPKG", "EPSG:32633", "parks",
                       {{"POLYGON ((490000 5290000, 491000 5290000, 490500 5291000, 490000 5290000))", "Pond"},
                        park.front()});

    fs::copy_file(kFixtures + "town.geojson", dir / "town.geojson");
    const LoadedRings town = read_region(kFixtures + "town.geojson");
    std::string wkt = "POLYGON (";
    // The town must have a hole: at(0) throws without one. Comparing the pointer with the border
    // tells which ring opens the list and which follows a comma.
    for (const Ring* ring : {&town.rings.border, &town.rings.holes.at(0)}) {
        wkt += ring == &town.rings.border ? "(" : ", (";
        // Runs one step past the end and wraps round, because WKT repeats the first point to close
        // a ring: four points are written as 0, 1, 2, 3, 0.
        for (std::size_t i = 0; i <= ring->size(); ++i) {
            const Coordinate& c = (*ring)[i % ring->size()];
            // Two numbers of at most 24 characters at 17 digits, the separators and the terminator
            // need 52 bytes.
            char pair[64];
            std::snprintf(pair, sizeof pair, "%s%.17g %.17g", i == 0 ? "" : ", ", c.x, c.y);
            wkt += pair;
        }
        wkt += ")";
    }
    wkt += ")";
    const std::vector<VectorFeature> features{{wkt, "Town"}};
    write_vector_layer(dir / "town.kml", "KML", "EPSG:4326", "town", features);
    write_vector_layer(dir / "town.gpkg", "GPKG", "EPSG:4326", "town", features);
    write_vector_layer(dir / "town-3857.gpkg", "GPKG", "EPSG:3857", "town", features, "EPSG:4326");
    write_vector_layer(dir / "town.fgb", "FlatGeobuf", "EPSG:4326", "town", features);
    test_support::write_file(dir / "town.wkt", wkt);
}

double radius_of(const std::string& best_file) { return read_placement(best_file).radius; }

// Adds two radii for each form, first the command line's and then the library's, and holds them
// all to the very first. A failed ASSERT leaves only this function, so the calling test carries
// on.
void expect_same_radius_by_every_route(const TempDir& dir, const std::vector<Form>& forms) {
    std::vector<double> radii;
    for (std::size_t i = 0; i < forms.size(); ++i) {
        const Form& form = forms[i];
        SCOPED_TRACE(form.file + " " + form.options);
        const std::string path = dir / form.file;
        // Numbered by position, since several forms share the stem "park" and would otherwise
        // write to the same results. The tests below open stderr files by these numbers, so
        // reordering their lists means changing those names too.
        const std::string results = dir / ("results-" + std::to_string(i));
        const std::string err = dir / ("stderr-" + std::to_string(i) + ".txt");
        const int status = status_of("'" POLYCOVER_EXECUTABLE "' '" + path + "' " + std::to_string(kCircles) +
                                " 1 --runs 1 --cycles 0 --seed 5 --quiet " + form.options + " --results-dir '" +
                                results + "' >/dev/null 2>'" + err + "' </dev/null");
        ASSERT_EQ(status, 0) << read_file(err);
        // The results folder is named after the file's stem: shp/park.shp, third in its list,
        // gives results-2/park/4-constrained.txt.
        const std::string best = results + "/" + fs::path(form.file).stem().string() + "/" +
                                 std::to_string(kCircles) + "-constrained.txt";
        radii.push_back(radius_of(best));
        EXPECT_EQ(status_of("'" POLYCOVER_EXECUTABLE "' verify '" + path + "' '" + best + "' --constraint " +
                            form.options + " >/dev/null 2>&1"),
                  0);

        const LoadedRings loaded = read_region(path, form.reading);
        // Must repeat the settings of the command above, seed included, for the two radii to be
        // comparable.
        CoverOptions options;
        options.n = kCircles;
        options.constrained = true;
        options.runs = 1;
        options.cycles = 0;
        options.seed = 5;
        const CoverResult result = cover(loaded, options);
        radii.push_back(result.radius);
        EXPECT_TRUE(verify(loaded.rings, result.centres, result.radius, true, loaded.geographic).covers);
    }
    // Compared as a ratio, so the tolerance is relative: 1 mm for a radius of 1 km.
    for (double radius : radii) EXPECT_NEAR(radius / radii.front(), 1.0, 1e-6) << radius;
}

TEST(GisFormats, TheParkGivesOneRadiusInMetresFromWktWithPrjGeoPackageShapefileAndCrsOption) {
    TempDir dir;
    write_forms(dir);
    RegionReadOptions given_crs;
    given_crs.crs = "EPSG:32633";
    RegionReadOptions picked;
    picked.layer = "parks";
    picked.where = "name = 'Park'";
    expect_same_radius_by_every_route(dir, {{"park.wkt", "", {}},
                                            {"park.gpkg", "", {}},
                                            {"shp/park.shp", "", {}},
                                            {"bare/park.wkt", "--crs EPSG:32633", given_crs},
                                            {"parks.gpkg", "--layer parks --where \"name = 'Park'\"", picked},
                                            {"park-feet.gpkg", "", {}}});
    const LoadedRings read = read_region(dir / "park.gpkg");
    EXPECT_FALSE(read.geographic);
    EXPECT_EQ(read.crs, "EPSG:32633");
    EXPECT_THAT(read.properties, HasSubstr("\"name\":\"Park\""));
    // Number 5 is park-feet.gpkg, the sixth form. The note has to reach stderr even though the run
    // is --quiet.
    EXPECT_THAT(read_file(dir / "stderr-5.txt"), HasSubstr("US survey foot; they are converted to metres"));
    EXPECT_THAT(read_region(dir / "park-feet.gpkg").crs, HasSubstr("metre"));
}

TEST(GisFormats, TheTownGivesOneRadiusInMetresFromGeoJsonKmlGeoPackageWebMercatorAndFlatGeobuf) {
    TempDir dir;
    write_forms(dir);
    RegionReadOptions given_crs;
    given_crs.crs = "EPSG:4326";
    expect_same_radius_by_every_route(dir, {{"town.geojson", "", {}},
                                            {"town.kml", "", {}},
                                            {"town.gpkg", "", {}},
                                            {"town-3857.gpkg", "", {}},
                                            {"town.fgb", "", {}},
                                            {"town.wkt", "--crs EPSG:4326", given_crs}});
    for (const std::string file : {"town.geojson", "town.kml", "town-3857.gpkg"}) {
        SCOPED_TRACE(file);
        const LoadedRings read = read_region(dir / file);
        EXPECT_TRUE(read.geographic);
        EXPECT_EQ(read.crs, "EPSG:4326");
        EXPECT_THAT(read.properties, HasSubstr("Town"));
    }
    EXPECT_THAT(read_region(dir / "town-3857.gpkg").conversion, HasSubstr("EPSG:3857"));
    // The command line says once what was done to the coordinates.
    EXPECT_THAT(read_file(dir / "stderr-3.txt"), HasSubstr("reprojected from EPSG:3857"));
}

}  // namespace

}  // namespace polycover
