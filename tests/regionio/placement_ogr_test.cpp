/*
 * Maps built from the shared scenes go through placement_ogr, the returned bytes are written to a
 * temporary directory, and read_layers opens them again, so the checks run on what GDAL finds in
 * the files. Scenes are picked by their position in placement_scenes: 0 is the plane without a
 * CRS, 1 the park in UTM, 2 the town in longitude/latitude. A map holds pointers into its scene,
 * so each test keeps the vector of scenes alive for as long as it uses a map. Refused format names
 * are tested apart, by the SetupError they raise.
 */
#include "regionio/placement_ogr.h"

#include <geos_c.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "geos/geos_context.h"
#include "regionio/placement_scenes.h"
#include "regionio/setup_error.h"
#include "support/files.h"
#include "support/ogr_reading.h"

namespace polycover {

namespace {

using test_support::placement_scenes;
using test_support::PlacementScene;
using test_support::read_layers;
using test_support::ReadLayer;
using test_support::same_crs;
using test_support::TempDir;
using test_support::write_file;

struct FormatCase {
    const char* format;
    // The file GDAL opens for each layer ("" when one file holds all).
    std::vector<std::string> opened;
    // A format of WGS 84 only.
    bool lonlat_only;
};

// The names start with 7 because the test passes "7" to placement_ogr. Only files to open are
// listed: GDAL finds a shapefile's side files by itself, next to the .shp.
const std::vector<FormatCase>& format_cases() {
    static const std::vector<FormatCase> cases{
        {"GPKG", {"7.gpkg"}, false},
        {"ESRI Shapefile", {"7-region.shp", "7-centres.shp", "7-circles.shp"}, false},
        {"FlatGeobuf", {"7-region.fgb", "7-centres.fgb", "7-circles.fgb"}, false},
        {"KML", {"7.kml"}, true},
    };
    return cases;
}

// Parsing with GEOS keeps the comparison independent of how the WKT spaces and rounds its numbers.
Point point_of(const geos::Context& context, const std::string& wkt) {
    const geos::Geometry point = geos::own(context, GEOSGeomFromWKT_r(context.handle(), wkt.c_str()));
    double x = 0, y = 0;
    GEOSGeomGetX_r(context.handle(), point.get(), &x);
    GEOSGeomGetY_r(context.handle(), point.get(), &y);
    return Point(x, y);
}

// Each format, from a projected CRS and from longitude/latitude: the files
// GDAL reads back hold the three layers in the input's CRS, with the
// fields a GIS user sorts and labels by.
TEST(PlacementOgr, GdalReadsTheLayersBackInTheInputsCrs) {
    const geos::Context context;
    const std::vector<PlacementScene> scenes = placement_scenes();
    for (const FormatCase& c : format_cases()) {
        // A braced list copies its elements, and a scene owns its frame through a unique_ptr and
        // cannot be copied, hence the references.
        for (const auto& scene : {std::cref(scenes[1]), std::cref(scenes[2])}) {
            SCOPED_TRACE(std::string(c.format) + ", " + scene.get().name);
            PlacementMap map = scene.get().map();
            // Marks the first two centres as fixed: of the nine in these scenes, indices 0 and 1
            // must read back as "1" and the others as "0".
            map.facts.fixed = 2;
            const std::vector<WrittenFile> files = placement_ogr(map, c.format, "7");
            TempDir directory;
            // All files are written before the first is opened, since one layer may need several
            // of them.
            for (const WrittenFile& file : files) write_file((directory.path() / file.name).string(), file.bytes);
            std::vector<ReadLayer> layers;
            for (const std::string& opened : c.opened) {
                for (ReadLayer& layer : read_layers((directory.path() / opened).string())) {
                    layers.push_back(std::move(layer));
                }
            }
            ASSERT_EQ(layers.size(), 3u);
            std::set<std::string> names;
            for (const ReadLayer& layer : layers) {
                // Without a hyphen find_last_of gives npos, and npos + 1 wraps to 0, so "region"
                // stays whole while "7-region" loses its prefix.
                names.insert(layer.name.substr(layer.name.find_last_of('-') + 1));
                EXPECT_TRUE(same_crs(layer.crs_wkt, c.lonlat_only ? "EPSG:4326" : scene.get().facts.crs))
                    << layer.crs_wkt;
            }
            EXPECT_EQ(names, (std::set<std::string>{"region", "centres", "circles"}));
            const auto layer = [&layers](const std::string& name) {
                return *std::find_if(layers.begin(), layers.end(),
                                     [&name](const ReadLayer& l) { return l.name.ends_with(name); });
            };
            const ReadLayer region = layer("region");
            ASSERT_EQ(region.features.size(), 1u);
            const ReadLayer centres = layer("centres");
            ASSERT_EQ(centres.features.size(), map.centres.size());
            EXPECT_EQ(layer("circles").features.size(), map.centres.size());
            // The park written as KML is in degrees, while the checks below compare with the
            // input's metres. For that pair only the layers, their CRS and the feature counts are
            // tested.
            if (c.lonlat_only && !scene.get().facts.geographic) continue;
            EXPECT_EQ(region.features[0].fields.at("n"), std::to_string(map.centres.size()));
            // The tolerance is relative, because the field went through text: a radius of 1000 may
            // be off by 1e-6.
            EXPECT_NEAR(std::stod(region.features[0].fields.at("radius")), map.radius, 1e-9 * map.radius);
            EXPECT_EQ(region.features[0].fields.at("flag"), scene.get().facts.constrained ? "1" : "0");
            // A format may keep its features in an order of its own (a
            // spatial index): the index field tells the centres apart.
            std::set<std::size_t> seen;
            for (const auto& feature : centres.features) {
                const std::size_t i = std::stoul(feature.fields.at("index"));
                ASSERT_LT(i, map.centres.size());
                seen.insert(i);
                EXPECT_EQ(feature.fields.at("fixed"), i < 2 ? "1" : "0");
                const Point written = point_of(context, feature.wkt);
                // Both points are in the input file's coordinates, so 1e-6 means metres for the
                // park and degrees for the town.
                EXPECT_NEAR(written.distance(map.file_point(map.centres[i])), 0.0, 1e-6);
            }
            // As many distinct indices as centres, each below that number, means that no centre is
            // missing or written twice.
            EXPECT_EQ(seen.size(), map.centres.size());
        }
    }
}

TEST(PlacementOgr, RefusesWhatGdalCannotWrite) {
    EXPECT_THROW(check_output_format("NoSuchFormat"), SetupError);
    // A raster-only driver creates no vector file.
    EXPECT_THROW(check_output_format("GTiff"), SetupError);
    EXPECT_NO_THROW(check_output_format("GPKG"));
    const std::vector<PlacementScene> scenes = placement_scenes();
    const PlacementMap map = scenes[0].map();
    // Caught by hand because the message matters too: it must name the format that was asked for.
    try {
        placement_ogr(map, "NoSuchFormat", "3");
        FAIL() << "no such format";
    } catch (const SetupError& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("output format NoSuchFormat"));
    }
}

// Plane coordinates without a CRS keep an engineering CRS, which GIS
// software shows as a local plane, not as degrees.
TEST(PlacementOgr, APlaneWithoutACrsStaysALocalPlane) {
    const std::vector<PlacementScene> scenes = placement_scenes();
    const PlacementMap map = scenes[0].map();
    TempDir directory;
    for (const WrittenFile& file : placement_ogr(map, "GPKG", "4")) {
        write_file((directory.path() / file.name).string(), file.bytes);
    }
    const std::vector<ReadLayer> layers = read_layers((directory.path() / "4.gpkg").string());
    ASSERT_EQ(layers.size(), 3u);
    for (const ReadLayer& layer : layers) {
        OGRSpatialReferenceH srs = OSRNewSpatialReference(layer.crs_wkt.c_str());
        // The null test comes first, as the two queries need a valid handle. An EXPECT lets the
        // loop go on to the release below.
        EXPECT_TRUE(srs != nullptr && !OSRIsGeographic(srs) && !OSRIsProjected(srs)) << layer.crs_wkt;
        if (srs != nullptr) OSRRelease(srs);
    }
}

}  // namespace

}  // namespace polycover
