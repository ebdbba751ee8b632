// Regions read through GDAL from the files GIS tools write, and the CRS rule
// that puts every one in metres or WGS 84 longitude/latitude: GDAL's own
// reprojection is the oracle for PROJ's as the readers use it.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gdal_priv.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <ogr_spatialref.h>

#include "regionio/region_crs.h"
#include "regionio/region_reader.h"
#include "regionio/setup_error.h"
#include "support/files.h"
#include "support/gdal_files.h"

namespace polycover {

namespace {

using test_support::TempDir;
using test_support::VectorFeature;
using test_support::write_file;
using test_support::write_vector_layer;
using ::testing::HasSubstr;
using ::testing::Not;

// The directory macro must expand to a string literal, since it is joined to the path by literal
// concatenation.
const std::string kParkWkt = POLYCOVER_FIXTURE_DIR "/regions/park.wkt";
const std::string kParkPrj = POLYCOVER_FIXTURE_DIR "/regions/park.prj";

// The right edges differ, 4 for the north polygon and 6 for the south one, so the box of a region
// tells which feature was read. The point gives a layer a feature that cannot be a region.
const char* const kNorth = "POLYGON ((0 10, 4 10, 4 14, 0 14, 0 10))";
const char* const kSouth = "POLYGON ((0 0, 6 0, 6 4, 0 4, 0 0))";
const char* const kGate = "POINT (2 7)";

LoadedRegion read_layered(const std::string& path, const FeatureChoice& choice = {}) {
    return read_region(path, RegionFileFormat::Ogr, choice, false);
}

// Turns a refusal into its message. A read that succeeds gives "accepted", which then fails the
// substring checks with a readable text; an exception of an unrelated type is not caught and fails
// the test itself.
std::string refusal(const std::string& path, const FeatureChoice& choice) {
    try {
        read_layered(path, choice);
    } catch (const SetupError& error) {
        return error.what();
    }
    return "accepted";
}

// Ordering by x, then y, makes two rings comparable whatever their start vertex and direction. The
// order along the ring is lost, so this compares vertex sets and not shapes.
Polygon sorted(Polygon ring) {
    std::sort(ring.begin(), ring.end(), [](Point a, Point b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    return ring;
}

TEST(OgrReader, TheParkReadsAlikeFromWktWithItsPrjAGeoPackageAndAShapefile) {
    TempDir dir;
    const LoadedRegion wkt = read_region(kParkWkt, RegionFileFormat::Wkt, {}, false);
    EXPECT_EQ(wkt.crs, "EPSG:32633");
    const std::string park = test_support::read_file(kParkWkt);
    write_vector_layer(dir / "park.gpkg", "GPKG", "EPSG:32633", "park", {{park, "Park"}});
    write_vector_layer(dir / "park.shp", "ESRI Shapefile", "EPSG:32633", "park", {{park, "Park"}});
    for (const std::string file : {"park.gpkg", "park.shp"}) {
        SCOPED_TRACE(file);
        const LoadedRegion layered = read_layered(dir / file);
        // A Shapefile turns the rings the other way round.
        EXPECT_EQ(sorted(layered.region.border()), sorted(wkt.region.border()));
        // Stops the test before the index below when there is no hole.
        ASSERT_EQ(layered.region.holes().size(), 1u);
        EXPECT_EQ(sorted(layered.region.holes()[0]), sorted(wkt.region.holes()[0]));
        EXPECT_EQ(layered.crs, "EPSG:32633");
        // Parsed before comparing, so that key order and spacing in the text do not matter.
        EXPECT_EQ(nlohmann::json::parse(layered.properties), (nlohmann::json{{"name", "Park"}, {"rank", 1}}));
    }
}

TEST(OgrReader, PicksTheFeatureByLayerFilterAndIndexAndSaysWhyItCannot) {
    TempDir dir;
    const std::string path = dir / "parks.gpkg";
    // Ids follow the order of writing: North is 1, Gate 2 and South 3. The ids in the cases below
    // depend on it, so a feature added in front would shift them.
    write_vector_layer(path, "GPKG", "EPSG:32633", "parks", {{kNorth, "North"}, {kGate, "Gate"}, {kSouth, "South"}});
    // Declared as a point layer, the one of the eight that cannot hold polygons; hence the 7
    // counted when no layer is chosen.
    write_vector_layer(path, "GPKG", "EPSG:32633", "signs", {{kGate, "Sign"}}, {}, wkbPoint);
    write_vector_layer(path, "GPKG", "EPSG:32633", "zones", {{"MULTIPOLYGON (((0 0, 9 0, 9 9, 0 0)))", "Zone"}});
    // The arc is a half circle about (4, 0) with radius 4, closed by a straight edge along y = 0.
    // Its right edge is at 8, which the region must reach once the curve has become vertices.
    write_vector_layer(path, "GPKG", "EPSG:32633", "curves",
                       {{"CURVEPOLYGON (COMPOUNDCURVE (CIRCULARSTRING (0 0, 4 -4, 8 0), (8 0, 0 0)))", "Arc"}});
    // A triangle with heights: the region keeps x and y, and its right edge is 5.
    write_vector_layer(path, "GPKG", "EPSG:32633", "triangles", {{"TRIANGLE Z ((0 0 1, 5 0 2, 0 5 3, 0 0 1))", "Tri"}});
    write_vector_layer(path, "GPKG", "EPSG:32633", "islands",
                       {{"MULTIPOLYGON (((0 0, 1 0, 1 1, 0 0)), ((5 5, 6 5, 6 6, 5 5)))", "Islands"}});
    write_vector_layer(path, "GPKG", "EPSG:32633", "bare", {{"POLYGON ((0 0, 1 0, 1 1, 0 0))", "Bare"}});
    std::vector<VectorFeature> plots;
    // Plot i runs from x = i to i + 1 and gets id i + 1, so a plot's right edge equals its id:
    // feature 7 ends at 7. Ten plots are two more than the eight ids a message lists, which brings
    // out "and 2 more".
    for (int i = 0; i < 10; ++i) {
        plots.push_back({"POLYGON ((" + std::to_string(i) + " 0, " + std::to_string(i + 1) + " 0, " +
                             std::to_string(i) + " 1, " + std::to_string(i) + " 0))",
                         "Plot"});
    }
    write_vector_layer(path, "GPKG", "EPSG:32633", "plots", plots, {}, wkbPolygon);
    struct Picked {
        FeatureChoice choice;
        double right;
    };
    // Filter and id work together: "rank > 1" with id 3 gives South, while "rank = 1" with id 3 is
    // refused further down. A layer with a single polygon feature needs neither.
    for (const Picked& c : std::vector<Picked>{
             {{"parks", "name = 'South'", {}}, 6},
             {{"parks", "fid = 1", {}}, 4},
             {{"parks", {}, 3}, 6},
             {{"parks", "rank > 1", 3}, 6},
             {{"zones", {}, {}}, 9},
             {{"curves", {}, {}}, 8},
             {{"triangles", {}, {}}, 5},
             {{"plots", {}, 7}, 7},
             // A multipolygon feature is one region of several parts.
             {{"islands", {}, {}}, 6},
         }) {
        SCOPED_TRACE(c.choice.layer + " " + c.choice.where);
        EXPECT_EQ(read_layered(path, c.choice).region.box().right, c.right);
    }
    struct Refused {
        FeatureChoice choice;
        std::string reason;
    };
    // An id of 0 is a real request that finds nothing, unlike an id left out. A filter that is
    // valid but matches no feature is told apart from one the layer cannot apply, be it for its
    // syntax or for a column the layer lacks.
    for (const Refused& c : std::vector<Refused>{
             {{}, "7 layers that may hold polygons (parks, signs, zones, curves, triangles, islands, bare, plots); choose one with --layer NAME"},
             {{"roads", {}, {}}, "has no layer 'roads'; its layers are parks, signs, zones, curves, triangles, islands, bare, plots"},
             {{"parks", {}, {}}, "layer 'parks' holds 2 polygon features (of 3, ids 1, 3); choose one with --feature "
                                 "ID or with --where"},
             {{"parks", {}, 2}, "feature 2 is a point, not a polygon"},
             {{"parks", {}, 0}, "layer 'parks' has no feature with id 0 (--feature takes the id a GIS shows; its "
                                "features' ids are 1, 2, 3)"},
             {{"parks", "rank = 1", 3}, "has no feature with id 3"},
             {{"parks", "name = 'East'", {}}, "no feature of layer 'parks' meets --where 'name = 'East''"},
             {{"parks", "name === 'East'", {}}, "--where 'name === 'East'' is no filter layer 'parks' can apply"},
             {{"parks", "height > 3", {}}, "is no filter layer 'parks' can apply"},
             {{"signs", {}, {}}, "layer 'signs' holds no polygon (of its 1 features)"},
             {{"plots", {}, {}}, "holds 10 polygon features (of 10, ids 1, 2, 3, 4, 5, 6, 7, 8 and 2 more)"},
             {{"plots", {}, 11}, "its features' ids are 1, 2, 3, 4, 5, 6, 7, 8 and 2 more)"},
         }) {
        SCOPED_TRACE(c.reason);
        const std::string message = refusal(path, c.choice);
        // Whatever the reason, the message names the file first.
        EXPECT_THAT(message, HasSubstr("region file " + path + ": "));
        EXPECT_THAT(message, HasSubstr(c.reason));
    }
}

// The library would print on stderr itself: what reaches the fd is checked.
class StderrFile {
public:
    // Works on file descriptor 2 and not on std::cerr, so it also catches what a C or C++ library
    // writes by itself. The duplicate remembers where stderr went before.
    explicit StderrFile(const std::string& path) : saved_(dup(2)) {
        const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(file, 2);
        // Descriptor 2 now refers to the open file on its own, so the first descriptor is no
        // longer needed.
        close(file);
    }
    // Puts the old stderr back, which also closes the file's last descriptor here. The duplicate
    // must be closed after that, not before, as it is the way back.
    ~StderrFile() {
        dup2(saved_, 2);
        close(saved_);
    }

private:
    int saved_;
};

TEST(OgrReader, KeepsTheLibrarysMessagesOffStderrAndOutOfItsOwn) {
    TempDir dir;
    const std::string path = dir / "parks.gpkg";
    write_vector_layer(path, "GPKG", "", "parks", {{kSouth, "South"}});
    // Just the opening text of an SQLite file with no database after it, so the name and the first
    // bytes promise something the contents do not hold.
    write_file(dir / "broken.gpkg", "SQLite format 3");
    // The document breaks off inside an open element.
    write_file(dir / "notes.kml", "<kml><Document><Placemark><Polygon>");
    std::vector<std::string> messages;
    {
        // The inner block ends the capture before the file is read, and before a failed check
        // below prints its own message.
        const StderrFile captured(dir / "stderr.txt");
        messages.push_back(refusal(path, {"parks", "name ==== 'x'", {}}));
        messages.push_back(refusal(dir / "broken.gpkg", {}));
        messages.push_back(refusal(dir / "notes.kml", {}));
        // A file that does not exist has an exception type of its own, so it is checked apart from
        // the messages.
        EXPECT_THROW(read_layered(dir / "absent.gpkg"), UnreadableRegionFile);
    }
    EXPECT_EQ(test_support::read_file(dir / "stderr.txt"), "");
    for (const std::string& message : messages) {
        SCOPED_TRACE(message);
        EXPECT_THAT(message, HasSubstr("region file " + dir.path().string()));
        // The library's own wording must not leak into the refusal: "syntax error" would come from
        // the filter's parser.
        EXPECT_THAT(message, Not(HasSubstr("syntax error")));
        EXPECT_THAT(message, Not(HasSubstr("ERROR")));
    }
    EXPECT_THAT(messages[1], HasSubstr("no vector format GDAL reads recognises it"));
    // No handler is left behind: the library's next message reaches stderr.
    {
        const StderrFile captured(dir / "after.txt");
        // With GDAL's default handler a warning is printed on stderr, so its arrival in the file
        // shows that the default is back in force.
        CPLError(CE_Warning, CPLE_AppDefined, "a probe after the reads");
    }
    EXPECT_THAT(test_support::read_file(dir / "after.txt"), HasSubstr("a probe after the reads"));
}

// Goes through a real file because the reader takes a path. The directory lasts for this call
// only, while the region is returned by value.
Region region_of_wkt(const std::string& wkt) {
    TempDir dir;
    write_file(dir / "r.wkt", wkt);
    return read_region(dir / "r.wkt", RegionFileFormat::Wkt, {}, false).region;
}

// The region's vertices reprojected by GDAL, longitude first.
std::vector<Point> gdal_lonlat(const Region& region, const std::string& crs) {
    const OGRSpatialReference from = test_support::srs_of(crs);
    const OGRSpatialReference to = test_support::srs_of("EPSG:4326");
    // The factory hands over ownership, and the smart pointer releases the transformation at the
    // end.
    const std::unique_ptr<OGRCoordinateTransformation> transform(OGRCreateCoordinateTransformation(&from, &to));
    std::vector<Point> out;
    for (const Point& p : region.border()) {
        // Copies, since Transform overwrites its arguments in place.
        double x = p.x, y = p.y;
        EXPECT_TRUE(transform->Transform(1, &x, &y));
        out.emplace_back(x, y);
    }
    return out;
}

void expect_near(const std::vector<Point>& got, const std::vector<Point>& expected, double tolerance) {
    // Unequal lengths end this helper before the loop can index past the shorter list. The calling
    // test goes on, for an ASSERT returns only from the function it stands in.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, expected[i].x, tolerance) << i;
        EXPECT_NEAR(got[i].y, expected[i].y, tolerance) << i;
    }
}

TEST(RegionCrs, PutsEveryCrsInMetresOrWgs84LongitudeLatitude) {
    const Region utm = read_region(kParkWkt, RegionFileFormat::Wkt, {}, false).region;
    // A CRS already in metres is passed through: the same vertices exactly, the same code, and an
    // empty conversion text as the sign that nothing was changed.
    const RegionInCrs planar = region_in_crs(utm, "EPSG:32633", "park");
    EXPECT_FALSE(planar.geographic);
    EXPECT_EQ(planar.region.border(), utm.border());
    EXPECT_EQ(planar.crs, "EPSG:32633");
    EXPECT_EQ(planar.conversion, "");

    // The park's shape in US survey feet and international feet.
    for (const auto& [crs, foot] : {std::pair{std::string("EPSG:2263"), 1200.0 / 3937.0},
                                    std::pair{std::string("+proj=tmerc +lon_0=15 +k=0.9996 +x_0=500000 "
                                                          "+datum=WGS84 +units=ft"),
                                              0.3048}}) {
        SCOPED_TRACE(crs);
        const Region local = region_of_wkt("POLYGON ((1000000 200000, 1003000 200000, 1003000 204000, 1000000 200000))");
        const RegionInCrs metres = region_in_crs(local, crs, "feet");
        EXPECT_FALSE(metres.geographic);
        // The WKT repeats its first point at the end; the region's border does not, so four
        // positions become three vertices.
        ASSERT_EQ(metres.region.border().size(), 3u);
        // The US survey foot, 1200/3937 m, is longer than 0.3048 m by about 6.1e-7 m. Over 1003000
        // feet that adds up to some 0.6 m, so taking one foot for the other fails by far.
        EXPECT_NEAR(metres.region.border()[1].x, 1003000 * foot, 1e-9);
        EXPECT_NEAR(metres.region.border()[2].y, 204000 * foot, 1e-9);
        EXPECT_THAT(metres.conversion, HasSubstr("foot; they are converted to metres"));
        // The CRS written with the results is the same one in metres.
        const RegionInCrs again = region_in_crs(metres.region, metres.crs, "metres");
        EXPECT_EQ(again.conversion, "");
        // Exact equality: a second pass must not convert again, or the coordinates would shrink by
        // another 0.3048.
        EXPECT_EQ(again.region.border(), metres.region.border());
    }

    // Web Mercator near latitude 48, World Mercator there, and another datum's longitude/latitude.
    for (const auto& [crs, wkt, tolerance, says] :
         {std::tuple{std::string("EPSG:3857"),
                     std::string("POLYGON ((1822000 6140000, 1826000 6140000, 1824000 6143000, 1822000 6140000))"),
                     1e-11, std::string("Pseudo-Mercator")},
          std::tuple{std::string("EPSG:3395"),
                     std::string("POLYGON ((1822000 6100000, 1826000 6100000, 1824000 6103000, 1822000 6100000))"),
                     1e-11, std::string("off by up to 50 %")},
          std::tuple{std::string("EPSG:4277"), std::string("POLYGON ((-1.3 51.7, -1.2 51.7, -1.25 51.76, -1.3 51.7))"),
                     1e-8, std::string("OSGB")}}) {
        SCOPED_TRACE(crs);
        const Region region = region_of_wkt(wkt);
        const RegionInCrs lonlat = region_in_crs(region, crs, "projected");
        // A Mercator plane stretches lengths by about 1/cos(latitude), 1.49 at latitude 48, so its
        // metres are not ground metres. Such a CRS is therefore taken to longitude/latitude
        // although its unit is the metre.
        EXPECT_TRUE(lonlat.geographic);
        EXPECT_EQ(lonlat.crs, "EPSG:4326");
        EXPECT_THAT(lonlat.conversion, HasSubstr(says));
        expect_near(lonlat.region.border(), gdal_lonlat(region, crs), tolerance);
        // Shows that a conversion took place at all. It matters most for the last case, whose
        // input is already in degrees: handing the numbers on unchanged would still look
        // plausible.
        EXPECT_GT(std::abs(lonlat.region.border()[0].x - region.border()[0].x), 1e-5);
    }

    // A CRS is passed on by its code, or as WKT: a bare PROJ string reads as an operation.
    const RegionInCrs local = region_in_crs(utm, "+proj=tmerc +lon_0=15.5 +datum=WGS84", "local");
    EXPECT_THAT(local.crs, ::testing::StartsWith("PROJCRS["));
    // The WKT has to stay on one line.
    EXPECT_EQ(local.crs.find('\n'), std::string::npos);
    // Feeding the WKT back in gives the same text, so a CRS does not drift when results are read
    // again.
    EXPECT_EQ(region_in_crs(utm, local.crs, "again").crs, local.crs);

    const RegionInCrs wgs84 = region_in_crs(utm, "EPSG:4326", "as is");
    EXPECT_TRUE(wgs84.geographic);
    EXPECT_EQ(wgs84.region.border(), utm.border());
    // Without a CRS the coordinates count as plane ones.
    EXPECT_FALSE(region_in_crs(utm, "", "none").geographic);
    // Both a well-formed code that does not exist and text that is no CRS are refused, not treated
    // as a missing CRS.
    EXPECT_THROW(region_in_crs(utm, "EPSG:99999999", "bad"), SetupError);
    EXPECT_THROW(region_in_crs(utm, "metres, probably", "bad"), SetupError);
}

TEST(RegionCrs, IsReadFromWhereEachFormatKeepsIt) {
    TempDir dir;
    const std::string park = test_support::read_file(kParkWkt);
    // The SRID prefix carries the CRS inside the WKT file itself; the same text without it, and
    // with no .prj beside it, gives an empty CRS.
    write_file(dir / "ewkt.wkt", "SRID=32633;" + park);
    EXPECT_EQ(read_region(dir / "ewkt.wkt", RegionFileFormat::Wkt, {}, false).crs, "EPSG:32633");
    write_file(dir / "plain.wkt", park);
    EXPECT_EQ(read_region(dir / "plain.wkt", RegionFileFormat::Wkt, {}, false).crs, "");
    write_file(dir / "tagged.txt", "C 3 0 0 1 0 0 1");
    // The .prj belongs to the region file by its base name, so it must be in place before the read
    // below.
    write_file(dir / "tagged.prj", test_support::read_file(kParkPrj));
    EXPECT_EQ(read_region(dir / "tagged.txt", RegionFileFormat::Tagged, {}, false).crs, "EPSG:32633");

    // Used twice: as a whole file, and as the one member of a collection that names its CRS.
    const std::string feature =
        R"({"type": "Feature", "properties": {"name": "Lake"}, "geometry": {"type": "Polygon", "coordinates": [[[0, 0], [1, 0], [0, 1], [0, 0]]]}})";
    write_file(dir / "lake.geojson", feature);
    const LoadedRegion lake = read_region(dir / "lake.geojson", RegionFileFormat::GeoJson, {}, false);
    // GeoJSON without a crs member is in WGS 84, as RFC 7946 has it.
    EXPECT_EQ(lake.crs, "EPSG:4326");
    EXPECT_EQ(nlohmann::json::parse(lake.properties), (nlohmann::json{{"name", "Lake"}}));
    // The older crs member still counts, and its URN comes back in the short form EPSG:32633.
    write_file(dir / "utm.geojson", R"({"type": "FeatureCollection", "crs": {"type": "name", "properties": {"name": )"
                                    R"("urn:ogc:def:crs:EPSG::32633"}}, "features": [)" +
                                        feature + "]}");
    const LoadedRegion utm = read_region(dir / "utm.geojson", RegionFileFormat::GeoJson, {}, false);
    EXPECT_EQ(utm.crs, "EPSG:32633");
    EXPECT_FALSE(region_in_crs(utm.region, utm.crs, "utm").geographic);
    EXPECT_EQ(nlohmann::json::parse(utm.properties)["name"], "Lake");

    write_vector_layer(dir / "town.gpkg", "GPKG", "EPSG:4326", "town", {{kSouth, "Town"}});
    EXPECT_EQ(read_layered(dir / "town.gpkg").crs, "EPSG:4326");
    // A layer written without a CRS reads as an empty string; no default is put in its place.
    write_vector_layer(dir / "local.gpkg", "GPKG", "", "local", {{kSouth, "Local"}});
    EXPECT_EQ(read_layered(dir / "local.gpkg").crs, "");
}

}  // namespace

}  // namespace polycover
