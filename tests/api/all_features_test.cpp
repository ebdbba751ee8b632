/*
 * Checks that a file holding several polygon features can be read as one region and then covered.
 * The helpers build a GeoJSON collection and the read options. Each test writes its files into a
 * temporary directory and reads them back through read_region with all_features set. The first
 * carries the rings on through cover and verify, the second expects a std::runtime_error whose
 * text holds the reason.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "api_fixtures.h"
#include "polycover/polycover.h"
#include "support/files.h"
#include "support/gdal_files.h"

namespace polycover {

namespace {

using api_test::quick;
using test_support::TempDir;
using test_support::VectorFeature;

const char* const kLeft = "POLYGON ((0 0, 1 0, 1 1, 0 1, 0 0))";
const char* const kRight = "POLYGON ((4 0, 5 0, 5 1, 4 1, 4 0))";

// Joins the geometries as plain text, so each one must already be valid JSON. The comma goes
// before every element but the first, which keeps the array well formed for one geometry as for
// several.
std::string collection_of(const std::vector<std::string>& geometries) {
    std::string text = R"({"type": "FeatureCollection", "crs": {"type": "name", "properties": {"name": "EPSG:32633"}},
        "features": [)";
    for (std::size_t i = 0; i < geometries.size(); ++i) {
        if (i > 0) text += ",";
        text += R"({"type": "Feature", "properties": {}, "geometry": )";
        text += geometries[i];
        text += "}";
    }
    return text + "]}";
}

RegionReadOptions every_feature() {
    RegionReadOptions options;
    options.all_features = true;
    return options;
}

// Two unit squares 3 apart, from a collection and from a layer, are one
// region whose 8 circles split 4 and 4 at the square's radius.
TEST(AllFeatures, TwoSquaresOfACollectionOrALayerAreOneRegion) {
    const TempDir dir;
    const std::string geojson = dir / "squares.geojson";
    test_support::write_file(geojson, collection_of({R"({"type": "Polygon", "coordinates": [[[0,0],[1,0],[1,1],[0,1],[0,0]]]})",
                                                     R"({"type": "Polygon", "coordinates": [[[4,0],[5,0],[5,1],[4,1],[4,0]]]})"}));
    const std::string gpkg = dir / "squares.gpkg";
    test_support::write_vector_layer(gpkg, "GPKG", "EPSG:32633", "squares", {{kLeft, "left"}, {kRight, "right"}});
    for (const std::string& path : {geojson, gpkg}) {
        SCOPED_TRACE(path);
        const LoadedRings loaded = read_region(path, every_feature());
        // Of the two squares only one is counted here, as the other is the border of the rings
        // themselves.
        ASSERT_EQ(loaded.rings.more_parts.size(), 1U);
        EXPECT_EQ(nlohmann::json::parse(loaded.properties)["features"].size(), 2U);
        const CoverResult result = cover(loaded.rings, quick(8));
        // Four circles cover a unit square by taking a quarter of side 0.5 each, with half
        // diagonal sqrt(2) / 4, about 0.354. Such a circle is about 0.707 wide and cannot reach
        // across the gap of 3.
        EXPECT_NEAR(result.radius, std::sqrt(2.0) / 4, 1e-7);
        EXPECT_TRUE(verify(loaded.rings, result.centres, result.radius).covers);
    }
}

TEST(AllFeatures, OverlapsNonPolygonsAndAnIndexBesideAreRefused) {
    const TempDir dir;
    struct Case {
        std::vector<VectorFeature> features;
        std::string why;
    };
    // The first pair shares the strip from x = 0.5 to 1. In the second the point comes second, and
    // the message counts features from 1.
    const std::vector<Case> cases = {
        {{{kLeft, "a"}, {"POLYGON ((0.5 0, 1.5 0, 1.5 1, 0.5 1, 0.5 0))", "b"}}, "overlap"},
        {{{kLeft, "a"}, {"POINT (3 3)", "gate"}}, "feature 2 is a point, not a polygon"},
    };
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The counter is raised before use, so the overlapping pair lands in case1.gpkg, which is
        // opened again after the loop.
        const std::string path = dir / ("case" + std::to_string(++file) + ".gpkg");
        test_support::write_vector_layer(path, "GPKG", "EPSG:32633", "parts", c.features);
        EXPECT_THAT([&] { read_region(path, every_feature()); },
                    ::testing::ThrowsMessage<std::runtime_error>(::testing::HasSubstr(c.why)));
    }
    // With all_features alone this file is refused for its overlap, so the text expected below
    // shows that the clash of the two options is what gets reported.
    RegionReadOptions both = every_feature();
    both.feature = 1;
    const std::string path = dir / "case1.gpkg";
    EXPECT_THAT([&] { read_region(path, both); },
                ::testing::ThrowsMessage<std::runtime_error>(::testing::HasSubstr("exclude each other")));
}

}  // namespace

}  // namespace polycover
