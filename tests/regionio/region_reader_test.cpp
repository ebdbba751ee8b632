/*
 * Region texts are written to a temporary directory and read through read_region; the tests then
 * compare the rings or look for phrases in the refusal. Where a rule holds for several formats,
 * the rings are given once and text_in renders them in each, so one expectation serves all of
 * them. Rules of a single format use texts written by hand. The fixture turns a refusal into a
 * string, with the empty string standing for a file that was read. The last test checks the
 * bundled regions against a second, simpler parse of the same files.
 */
#include "regionio/region_reader.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "regionio/region_texts.h"
#include "regionio/setup_error.h"
#include "regionio/tagged_reader.h"
#include "support/files.h"

namespace polycover {

namespace {

using test_support::Rings;
using test_support::TempDir;
using test_support::write_file;
using ::testing::HasSubstr;
using ::testing::Not;

// Tests that loop over these cover a new format only once it is added here and text_in can write
// it.
constexpr RegionFileFormat kFormats[] = {RegionFileFormat::Tagged, RegionFileFormat::Wkt, RegionFileFormat::GeoJson};

// Given without a closing vertex, as Region returns its rings. The holes in the invalid cases are
// placed relative to its 4 by 4 extent.
const Polygon kSquare{{0, 0}, {4, 0}, {4, 4}, {0, 4}};

class RegionReader : public ::testing::Test {
protected:
    std::string write(const std::string& file, const std::string& text) {
        write_file(dir / file, text);
        return dir / file;
    }
    // The last argument, true, must come back as region.constrained(), which the first test
    // checks; refusal passes false.
    Region read(RegionFileFormat format, const Rings& rings) {
        const std::string path =
            write(std::string("region") + test_support::extension_of(format), test_support::text_in(format, rings));
        return read_region(path, format, {}, true).region;
    }
    // The message of the SetupError reading `path` throws; empty when it reads.
    std::string refusal(const std::string& path, RegionFileFormat format, std::optional<int> feature = std::nullopt) {
        // Only a SetupError is turned into text; an exception unrelated to it leaves the helper
        // and fails the test. The check on the path makes every refusal tested through here name
        // its file.
        try {
            read_region(path, format, {{}, {}, feature}, false);
        } catch (const SetupError& error) {
            EXPECT_THAT(error.what(), HasSubstr(path));
            return error.what();
        }
        return "";
    }

    // GoogleTest builds a new fixture for each test, so tests do not see each other's files.
    // Within a test, loops that reuse a file name rely on write_file replacing the earlier text.
    TempDir dir;
};

TEST_F(RegionReader, EveryFormatGivesTheSameRingsWithoutClosingOrRedundantVertices) {
    // The border has two vertices too many: (2, 0) lies on the straight edge from (0, 0) to (4,
    // 0), and (4, 4) is repeated, so six become four. The first hole runs clockwise and the second
    // counterclockwise.
    const Rings written{{{0, 0}, {2, 0}, {4, 0}, {4, 4}, {4, 4}, {0, 4}},
                        {{{1, 1}, {1, 2}, {2, 2}, {2, 1}}, {{3, 3}, {3.5, 3}, {3, 3.5}}}};
    const Polygon border{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    for (RegionFileFormat format : kFormats) {
        SCOPED_TRACE(test_support::extension_of(format));
        const Region region = read(format, written);
        EXPECT_EQ(region.border(), border);
        // The holes are expected exactly as written, so the reader must keep their direction and
        // their starting vertex.
        EXPECT_EQ(region.holes(), std::vector<Polygon>(written.holes));
        EXPECT_TRUE(region.constrained());
    }
}

// The message must contain both fault and where. The position may be cut short, to leave out
// digits or a coordinate that the case does not fix.
struct InvalidCase {
    const char* name;
    Rings rings;
    const char* fault;
    const char* where;
    // The tagged reader refuses a border without net area before the check
    // of the rings: what it says instead, when it does.
    const char* tagged_fault = nullptr;
};

TEST_F(RegionReader, RefusesInvalidRegionsInEveryFormatNamingTheFaultAndWhere) {
    // The bow-tie border crosses where y = x meets y = 2 - x/2, at x = 4/3. Its last vertex is (0,
    // 2) and not (0, 4) on purpose: the lobes then differ and leave a net area of 4, whereas equal
    // lobes would cancel to 0 and the tagged reader would give its other message. The hole across
    // the border meets x = 4 at both y = 1 and y = 2, so only "(4, " is expected. The collinear
    // hole has three vertices, but the middle one is redundant, which leaves 2.
    const std::vector<InvalidCase> cases{
        {"bow-tie border", {{{0, 0}, {4, 4}, {4, 0}, {0, 2}}, {}}, "the border crosses itself", " at (1.3333"},
        {"bow-tie hole", {kSquare, {{{1, 1}, {3, 3}, {3, 1}, {1, 3}}}}, "hole 1 crosses itself", "(2, 2)"},
        {"hole outside", {kSquare, {{{5, 5}, {6, 5}, {6, 6}}}}, "a hole lies outside the border", "(5, 5)"},
        {"hole across the border", {kSquare, {{{3, 1}, {5, 1}, {5, 2}, {3, 2}}}}, "hole 1 crosses the border", "(4, "},
        {"overlapping holes",
         {kSquare, {{{1, 1}, {2.5, 1}, {2.5, 2.5}, {1, 2.5}}, {{2, 2}, {3, 2}, {3, 3}, {2, 3}}}},
         "holes 1 and 2 overlap",
         " at ("},
        {"hole in a hole",
         {kSquare, {{{1, 1}, {3, 1}, {3, 3}, {1, 3}}, {{1.5, 1.5}, {2, 1.5}, {2, 2}}}},
         "a hole lies inside another hole",
         "(1.5, 1.5)"},
        {"hole equal to the border", {kSquare, {kSquare}}, "hole 1 covers the whole border", " at ("},
        {"holes tiling the border",
         {kSquare, {{{0, 0}, {4, 0}, {4, 2}, {0, 2}}, {{0, 2}, {4, 2}, {4, 4}, {0, 4}}}},
         "the holes cover the whole border",
         " at ("},
        {"vertex on an edge of the border",
         {{{0, 0}, {4, 0}, {4, 4}, {2, 0}, {0, 4}}, {}},
         "the border touches itself",
         "(2, 0)"},
        {"border walked there and back",
         {{{0, 0}, {4, 0}, {0, 0}, {0, 4}}, {}},
         "the border crosses itself",
         "(4, 0)",
         "the border encloses no area"},
        {"border of two distinct vertices",
         {{{1, 1}, {3, 1}, {3, 1}}, {}},
         "the border has 2 distinct vertices",
         "(1, 1)",
         "the border encloses no area"},
        {"collinear hole", {kSquare, {{{1, 1}, {2, 1}, {3, 1}}}}, "hole 1 has 2 distinct vertices", "(1, 1)"},
    };
    for (RegionFileFormat format : kFormats) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in " + test_support::extension_of(format));
            const std::string path = write(std::string("invalid") + test_support::extension_of(format),
                                           test_support::text_in(format, c.rings));
            const std::string message = refusal(path, format);
            // This message comes from an earlier check and replaces the usual one, so the position
            // is not looked for either. Tagged cases without a tagged_fault must pass the same two
            // checks as the other formats.
            if (format == RegionFileFormat::Tagged && c.tagged_fault != nullptr) {
                EXPECT_THAT(message, HasSubstr(c.tagged_fault));
                continue;
            }
            EXPECT_THAT(message, HasSubstr(c.fault));
            EXPECT_THAT(message, HasSubstr(c.where));
        }
    }
}

TEST_F(RegionReader, TakesAMultipolygonWholeAndOnePolygonOutOfCollections) {
    // The length of this ring fixes the byte numbers expected below. It has 20 characters, so
    // "POLYGON(" + ring + ")" fills bytes 1 to 29; a surplus parenthesis is then byte 30, and
    // after a space "garbage" starts at byte 31. Change the ring and those numbers change too.
    const std::string ring = "(0 0, 1 0, 1 1, 0 0)";
    const std::string far = "(5 5, 6 5, 6 6, 5 5)";
    const std::string lake = "(0 0, 9 0, 9 9, 0 9, 0 0), (1 1, 8 1, 8 8, 1 8, 1 1)";
    // An empty second entry means that the text must be read. Parts are numbered from 1 in the
    // messages. Two polygons are accepted as a MULTIPOLYGON but refused as members of a
    // collection, and parts may not share an edge even when their interiors are disjoint.
    const std::vector<std::pair<std::string, const char*>> cases{
        {"MULTIPOLYGON((" + ring + "))", ""},
        {"GEOMETRYCOLLECTION(POLYGON(" + ring + "))", ""},
        {"GEOMETRYCOLLECTION(MULTIPOLYGON((" + ring + ")))", ""},
        {"MULTIPOLYGON((" + ring + "), (" + far + "))", ""},
        // An island in the lake of another part.
        {"MULTIPOLYGON((" + lake + "), ((4 4, 5 4, 5 5, 4 4)))", ""},
        {"MULTIPOLYGON((" + ring + "), ((0.5 0, 3 0, 3 3, 0.5 0)))", "parts 1 and 2 overlap"},
        {"MULTIPOLYGON((" + ring + "), ((1 0, 3 0, 1 1, 1 0)))", "parts 1 and 2 share an edge"},
        {"MULTIPOLYGON((" + ring + "), ((5 5, 6 5, 5 5)))", "part 2: the border has 2 distinct vertices"},
        {"GEOMETRYCOLLECTION(POLYGON(" + ring + "), POLYGON(" + far + "))",
         "2 separate polygons; give them as one MULTIPOLYGON"},
        {"GEOMETRYCOLLECTION(POLYGON(" + ring + "), POINT(0 0))", "it holds a point"},
        {"LINESTRING(0 0, 1 1)", "it holds a line string"},
        {"POLYGON EMPTY", "it holds no polygon"},
        {"POLYGON((0 0, 1 0, 1 1))", "not readable as WKT"},
        {"POLYGON((0 0, 1 0", "not readable as WKT"},
        // The library reads the first geometry and ignores what follows.
        {"POLYGON(" + ring + ") POLYGON(" + far + ")", "it holds 2 geometries one after another"},
        {"POLYGON(" + ring + ")\nPOLYGON(" + far + ")\nPOINT EMPTY\n", "it holds 3 geometries"},
        {"POLYGON(" + ring + ") garbage", "text follows the geometry, at byte 31: 'garbage'"},
        {"POLYGON(" + ring + "))", "text follows the geometry, at byte 30: ')'"},
        {"POLYGON(" + ring + ")\n\t \n", ""},
        {"polygon z ((0 0 1, 1 0 1, 1 1 1, 0 0 1))", ""},
    };
    for (const auto& [text, refused] : cases) {
        SCOPED_TRACE(text);
        const std::string message = refusal(write("collection.wkt", text), RegionFileFormat::Wkt);
        // Every string contains the empty string, so HasSubstr would pass here whatever the
        // message; acceptance needs an exact comparison.
        if (*refused == '\0') {
            EXPECT_EQ(message, "");
        } else {
            EXPECT_THAT(message, HasSubstr(refused));
        }
    }
}

TEST_F(RegionReader, PicksAGeoJsonFeatureByIndexAndSaysHowManyThereAre) {
    const auto feature = [](const std::string& geometry) {
        return R"({"type": "Feature", "properties": {"name": "x"}, "geometry": )" + geometry + "}";
    };
    // The two polygons differ in size, 1 against 8, so the box of the region read tells which one
    // was picked.
    const std::string small = R"({"type": "Polygon", "coordinates": [[[0, 0], [1, 0], [1, 1], [0, 0]]]})";
    const std::string large = R"({"type": "Polygon", "coordinates": [[[0, 0], [8, 0], [8, 8], [0, 0]]]})";
    const std::string point = R"({"type": "Point", "coordinates": [0, 0]})";
    // The point comes first so that an index among all members differs from one among polygons
    // only: small is member 1 and large is member 2.
    const std::string collection = R"({"type": "FeatureCollection", "features": [)" + feature(point) + ", " +
                                   feature(small) + ", " + feature(large) + "]}";
    const std::string path = write("features.geojson", collection);

    // Without an index two polygon features are ambiguous. The range offered runs over all three
    // members, the point included.
    EXPECT_THAT(refusal(path, RegionFileFormat::GeoJson),
                HasSubstr("2 polygon features (of 3 members); choose one with --feature INDEX, from 0 to 2"));
    EXPECT_EQ(read_region(path, RegionFileFormat::GeoJson, {{}, {}, 2}, false).region.box().right, 8);
    EXPECT_EQ(read_region(path, RegionFileFormat::GeoJson, {{}, {}, 1}, false).region.box().right, 1);
    EXPECT_THAT(refusal(path, RegionFileFormat::GeoJson, 0), HasSubstr("member 0 is a point, not a polygon"));
    EXPECT_THAT(refusal(path, RegionFileFormat::GeoJson, 3), HasSubstr("it has 3 (0 to 2)"));

    // Only one member is a polygon here, so no index is needed and the point is passed over.
    const std::string single = write("single.geojson", R"({"type": "FeatureCollection", "features": [)" +
                                                           feature(point) + ", " + feature(large) + "]}");
    EXPECT_EQ(read_region(single, RegionFileFormat::GeoJson, {}, false).region.box().top, 8);
    const std::string bare = write("bare.json", feature(small));
    EXPECT_EQ(read_region(bare, RegionFileFormat::GeoJson, {}, false).region.border().size(), 3u);
    // Index 0 is refused for a lone Feature, although there is just one to choose.
    EXPECT_THAT(refusal(bare, RegionFileFormat::GeoJson, 0), HasSubstr("--feature needs a FeatureCollection"));
    EXPECT_THAT(refusal(write("a.wkt", "POLYGON((0 0, 1 0, 1 1, 0 0))"), RegionFileFormat::Wkt, 0),
                HasSubstr("--feature applies to GeoJSON files and layered formats only"));
    EXPECT_THAT(refusal(write("broken.geojson", "{\"type\": \"Polygon\", \"coordinates\": [[[0, 0]"),
                        RegionFileFormat::GeoJson),
                HasSubstr("not readable as GeoJSON"));
    const std::string islands =
        R"({"type": "MultiPolygon", "coordinates": [[[[0, 0], [1, 0], [1, 1], [0, 0]]], [[[5, 5], [6, 5], [6, 6], [5, 5]]]]})";
    const Region parts = read_region(write("islands.geojson", islands), RegionFileFormat::GeoJson, {}, false).region;
    // An ASSERT, because the next line indexes the second part. The box must span both parts: its
    // right side, 6, comes from the second alone.
    ASSERT_EQ(parts.parts().size(), 2u);
    EXPECT_EQ(parts.parts()[1].border, (Polygon{{5, 5}, {6, 5}, {6, 6}}));
    EXPECT_EQ(parts.box().right, 6);
}

// GeoJSON allows an altitude (and more numbers) in a position, which the
// geometry library refuses; a feature may have a null geometry, which it
// cannot read at all. The altitude is dropped; a null geometry is named
// only when it is the one asked for.
TEST_F(RegionReader, DropsAltitudesAndNamesAFeatureWithoutGeometry) {
    // The positions have three numbers and one has four; only the first two of each may reach the
    // border.
    const std::string polygon =
        R"({"type": "Polygon", "coordinates": [[[0, 0, 10], [8, 0, 11, 5], [8, 8, 12], [0, 0, 10]]]})";
    const Region region = read_region(write("altitude.geojson", polygon), RegionFileFormat::GeoJson, {}, false).region;
    EXPECT_EQ(region.border(), (Polygon{{0, 0}, {8, 0}, {8, 8}}));

    const std::string unlocated = R"({"type": "Feature", "properties": {}, "geometry": null})";
    // The feature without geometry is member 0 and the polygon member 1. Read without an index,
    // the file counts a single polygon, so the null geometry does not get in the way.
    const std::string features = R"({"type": "FeatureCollection", "features": [)" + unlocated +
                                 R"(, {"type": "Feature", "properties": {}, "geometry": )" + polygon + "}]}";
    const std::string path = write("unlocated.geojson", features);
    EXPECT_EQ(read_region(path, RegionFileFormat::GeoJson, {}, false).region.box().right, 8);
    EXPECT_EQ(read_region(path, RegionFileFormat::GeoJson, {{}, {}, 1}, false).region.box().right, 8);
    EXPECT_THAT(refusal(path, RegionFileFormat::GeoJson, 0), HasSubstr("member 0 has no geometry (\"geometry\": null)"));
    EXPECT_THAT(refusal(write("lone.geojson", unlocated), RegionFileFormat::GeoJson),
                HasSubstr("its feature has no geometry (\"geometry\": null)"));
}

// No message carries the geometry or JSON library's own words: they name
// the parsers' states and exception classes, not the user's text.
TEST_F(RegionReader, MessagesAreInTheReadersOwnWords) {
    // In order: a text that ends too early, a number above the largest double (about 1.8e308), a
    // type that GeoJSON does not have, and a feature without geometry.
    const std::vector<std::pair<std::string, const char*>> geojson{
        {R"({"type": "Polygon", "coordinates": [[[0, 0]])", "stops being JSON at byte"},
        {R"({"type": "Polygon", "coordinates": [[[0, 1e999], [1, 0], [1, 1], [0, 0]]]})", "beyond the range"},
        {R"({"type": "Polygonal", "coordinates": []})", "no geometry, Feature or FeatureCollection"},
        {R"({"type": "Feature", "geometry": null})", "has no geometry"},
    };
    for (const auto& [text, refused] : geojson) {
        SCOPED_TRACE(text);
        const std::string message = refusal(write("odd.geojson", text), RegionFileFormat::GeoJson);
        EXPECT_THAT(message, HasSubstr(refused));
        for (const char* raw : {"Exception", "json.exception", "at()"}) EXPECT_THAT(message, Not(HasSubstr(raw)));
    }
    // The first two are not valid WKT: one is cut off, the other leaves its ring open. The third
    // parses but crosses itself, so its refusal comes from the check of the rings.
    for (const std::string text : {"POLYGON((0 0, 1 0", "POLYGON((0 0, 1 0, 1 1))", "POLYGON((0 0, 1 1, 1 0, 0 1, 0 0))"}) {
        SCOPED_TRACE(text);
        const std::string message = refusal(write("odd.wkt", text), RegionFileFormat::Wkt);
        // An empty message would pass all the checks below, so the text must first be shown to be
        // refused.
        EXPECT_NE(message, "");
        for (const char* raw : {"Exception", "Self-intersection", "encountered"}) {
            EXPECT_THAT(message, Not(HasSubstr(raw)));
        }
    }
}

// The geometry library reads a position's first two entries whatever its
// length (an empty one crashed it, as fuzzing found): every short or
// non-numeric position is refused before it gets there, wherever it stands,
// and so is a text nested deeper than the library's recursion may go.
TEST_F(RegionReader, RefusesGeoJsonPositionsOfFewerThanTwoNumbers) {
    const std::string ring = "[[0, 0], [1, 0], [1, 1], [0, 0]]";
    const std::string fault = "not an array of at least two numbers";
    // The bad position stands in a border, in a hole, in a nested collection, and in geometries
    // that are not polygons. For the line string and the point the position is still the fault
    // reported, so this check has to come before the one on the geometry's type.
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"({"type": "Polygon", "coordinates": [[[0, 0], [1, 0], [1, 1], []]]})", fault},
        {R"({"type": "Polygon", "coordinates": [[[0, 0], [1], [1, 1], [0, 0]]]})", fault},
        {R"({"type": "Polygon", "coordinates": [[[0, 0], [1, "a"], [1, 1], [0, 0]]]})", fault},
        {R"({"type": "MultiPolygon", "coordinates": [[)" + ring + R"(, [[0.2, 0.2], []]]]})", fault},
        {R"({"type": "LineString", "coordinates": [[0, 0], []]})", fault},
        {R"({"type": "Point", "coordinates": [1]})", fault},
        {R"({"type": "FeatureCollection", "features": [{"type": "Feature", "properties": {}, "geometry":
            {"type": "GeometryCollection", "geometries": [{"type": "Polygon", "coordinates": [[[0, 0], []]]}]}}]})",
         fault},
        // The library reads a feature's geometry whatever the feature's type.
        {R"({"type": "FeatureCollection", "features": [{"type": "Jeature", "geometry":
            {"type": "Polygon", "coordinates": [[[0, 0], [1, 0], [1, 1], []]]}}]})",
         fault},
    };
    std::string nested = R"({"type": "Polygon", "coordinates": [)" + ring + "]}";
    // The innermost polygon is valid, so only the depth can be at fault. Each round adds an object
    // and an array around the text; 70 rounds pass the limit of 64 whichever of them is counted.
    for (int i = 0; i < 70; ++i) nested = R"({"type": "GeometryCollection", "geometries": [)" + nested + "]}";
    for (const auto& [text, refused] : cases) {
        SCOPED_TRACE(text);
        EXPECT_THAT(refusal(write("short.geojson", text), RegionFileFormat::GeoJson), HasSubstr(refused));
    }
    EXPECT_THAT(refusal(write("nested.geojson", nested), RegionFileFormat::GeoJson),
                HasSubstr("nested more than 64 deep"));
}

TEST_F(RegionReader, AMissingFileIsUnreadableInEveryFormat) {
    for (RegionFileFormat format : kFormats) {
        const std::string path = dir / (std::string("absent") + test_support::extension_of(format));
        // The type is checked here, not the message: a file that cannot be opened has an exception
        // class of its own.
        EXPECT_THROW(read_region(path, format, {}, false), UnreadableRegionFile);
    }
}

TEST_F(RegionReader, TheBundledRegionsAreValidAndReadAsTheirRecordsSayVertexForVertex) {
    for (const char* name : {"Irregular", "LShape", "Rectangle", "Square", "SquareHole", "SquareHoles", "Triangle"}) {
        SCOPED_TRACE(name);
        const std::string path = region_file_path(POLYCOVER_DATA_DIR, name);
        const Region region = read_region(path, RegionFileFormat::Tagged, {}, true).region;
        // A second parse that shares no code with the reader: each record is a one-character tag,
        // a vertex count and that many pairs of coordinates.
        std::istringstream records(test_support::read_file(path));
        char tag;
        std::size_t count;
        std::size_t ring = 0;
        // The first record is the border and the later ones are the holes in file order. The loop
        // ends when no further tag and count can be read.
        for (; records >> tag >> count; ++ring) {
            // With more records than the region has rings, at() throws and the test fails, instead
            // of reading past the holes.
            const Polygon& read = ring == 0 ? region.border() : region.holes().at(ring - 1);
            // An ASSERT, since with a wrong count the stream would no longer stand at the start of
            // a record. Equality also means that these files hold no closing or redundant vertex
            // for the reader to drop.
            ASSERT_EQ(read.size(), count);
            for (const Point& p : read) {
                double x, y;
                records >> x >> y;
                // Compared without a tolerance: the reader may not round or shift a coordinate.
                EXPECT_EQ(p, Point(x, y));
            }
        }
        // The other direction: the region may not have holes that the file lacks. A border and one
        // hole leave ring at 2.
        EXPECT_EQ(ring, 1 + region.holes().size());
    }
}

}  // namespace

}  // namespace polycover
