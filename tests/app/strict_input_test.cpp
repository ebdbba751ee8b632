// Region and placement files as a careless or hostile user writes them, run
// through the program and `verify` as a user would: a file that says more or
// less than what would be solved is refused with a reason in the program's
// own words (exit 1, or 2 for verify); a file that GeoJSON or the project's
// own examples allow is solved, and its best placement passes `verify` read
// from the same region file (with --constraint under the flag).

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "support/files.h"

namespace polycover {

namespace {

using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kSquare = "POLYGON ((0 0, 1 0, 1 1, 0 1, 0 0))";
constexpr const char* kFar = "POLYGON ((5 5, 6 5, 6 6, 5 6, 5 5))";
// A box of about 1.1 km by 1.1 km in longitude/latitude.
constexpr const char* kLonLatRing = "[[24.95, 60.15], [24.97, 60.15], [24.97, 60.16], [24.95, 60.16], [24.95, 60.15]]";

struct StartCase {
    std::string name;
    std::string file;     // the region file's name, under the test's directory ("" for a bundled one)
    std::string content;  // what it holds
    std::string region;   // the REGION argument
    std::string options;  // more options of the start and of verify, e.g. --feature 1
    int status;           // of the start
    std::string message;  // part of its stderr; for status 0, verify's stdout
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

std::string feature(const std::string& geometry) {
    return R"({"type": "Feature", "properties": {}, "geometry": )" + geometry + "}";
}

std::string polygon_with_altitudes() {
    return R"({"type": "Polygon", "coordinates": [[[24.95, 60.15, 12.5], [24.97, 60.15, 3], [24.97, 60.16, 0, 7],
               [24.95, 60.16, -1], [24.95, 60.15, 12.5]]]})";
}

std::vector<StartCase> start_cases() {
    const std::string data = POLYCOVER_DATA_DIR;
    const std::string lonlat = R"({"type": "Polygon", "coordinates": [)" + std::string(kLonLatRing) + "]}";
    return {
        {"TwoPolygonsInOneWkt", "two.wkt", std::string(kSquare) + "\n" + kFar + "\n", "two.wkt", "", 1,
         "it holds 2 geometries one after another"},
        {"TextAfterTheWktPolygon", "trailing.wkt", std::string(kSquare) + " and more", "trailing.wkt", "", 1,
         "text follows the geometry, at byte 37: 'and more'"},
        {"CutOffHoleRecord", "cut.txt", "C 4 0 0 1 0 1 1 0 1\nH 4 0.2 0.2 0.4 0.2 0.4\n", "cut.txt", "", 1,
         "record 2: 'H' record of 4 vertices: vertex 3 cannot be read (the file ends)"},
        {"TagWithoutCount", "tag.txt", "C 4 0 0 1 0 1 1 0 1\nP\n", "tag.txt", "", 1,
         "record 2: tag 'P' has no readable vertex count"},
        {"SelfIntersectingWkt", "bow.wkt", "POLYGON ((0 0, 1 1, 1 0, 0 1, 0 0))", "bow.wkt", "", 1,
         "the border crosses itself at (0.5, 0.5)"},
        {"AltitudesAreDropped", "altitude.geojson", polygon_with_altitudes(), "altitude.geojson", "", 0, "covers"},
        {"LoneFeatureWithoutGeometry", "null.geojson", feature("null"), "null.geojson", "", 1,
         "its feature has no geometry (\"geometry\": null)"},
        {"CollectionMemberWithoutGeometry", "unlocated.geojson",
         R"({"type": "FeatureCollection", "features": [)" + feature("null") + ", " + feature(lonlat) + "]}",
         "unlocated.geojson", "", 0, "covers"},
        {"ChosenMemberWithoutGeometry", "chosen.geojson",
         R"({"type": "FeatureCollection", "features": [)" + feature("null") + ", " + feature(lonlat) + "]}",
         "chosen.geojson", "--feature 0", 1, "member 0 has no geometry"},
        {"ChosenMemberOfTwo", "pair.geojson",
         R"({"type": "FeatureCollection", "features": [)" + feature(lonlat) + ", " + feature(lonlat) + "]}",
         "pair.geojson", "--feature 1", 0, "covers"},
        {"TwoMembersWithoutFeature", "pair.geojson",
         R"({"type": "FeatureCollection", "features": [)" + feature(lonlat) + ", " + feature(lonlat) + "]}",
         "pair.geojson", "", 1, "it holds 2 polygon features (of 2 members)"},
        {"BrokenJson", "broken.geojson", R"({"type": "Polygon", "coordinates": [[[0, 0]])", "broken.geojson", "", 1,
         "not readable as GeoJSON: it stops being JSON at byte"},
        {"BundledWkt", "", "", data + "/QuarryPark.wkt", "", 0, "covers"},
        {"BundledGeoJson", "", "", data + "/HarbourIslet.geojson", "", 0, "covers"},
        {"GeoJsonAsPlanar", "planar.geojson", feature(R"({"type": "Polygon", "coordinates": [[[0, 0], [2, 0], [2, 1],
            [0, 1], [0, 0]]]})"),
         "planar.geojson", "--planar", 0, "covers"},
    };
}

int run(const std::string& command) {
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// What no message may carry: the geometry and JSON libraries' own words.
void expect_own_words(const std::string& text) {
    for (const char* raw : {"Exception", "exception", "Self-intersection", "at()", "encountered"}) {
        EXPECT_THAT(text, Not(HasSubstr(raw)));
    }
}

class StrictInput : public ::testing::TestWithParam<std::tuple<StartCase, int>> {};

TEST_P(StrictInput, EndsWithItsStatusAndACoveringVerifyAccepts) {
    const auto& [c, flag] = GetParam();
    const TempDir dir;
    if (!c.file.empty()) write_file(dir / c.file, c.content);
    const std::string in_dir = "cd '" + dir.path().string() + "' && '" POLYCOVER_EXECUTABLE "' ";
    const int status = run(in_dir + "'" + c.region + "' 3 " + std::to_string(flag) + " " + c.options +
                           " --runs 1 --total-time 1 --seed 1 --quiet --results-dir results >out.txt 2>err.txt"
                           " </dev/null");
    const std::string errors = read_file(dir / "err.txt");
    EXPECT_EQ(status, c.status) << errors;
    expect_own_words(errors);
    if (c.status != 0) {
        EXPECT_THAT(errors, HasSubstr(c.message));
        EXPECT_FALSE(std::filesystem::exists(dir / "results")) << "nothing is solved";
        return;
    }
    const std::string name = std::filesystem::path(c.region).stem().string();
    const std::string best = "results/" + name + (flag != 0 ? "/3-constrained.txt" : "/3.txt");
    ASSERT_TRUE(std::filesystem::exists(dir / best)) << errors;
    const int verified = run(in_dir + "verify '" + c.region + "' " + best + " " + c.options +
                             (flag != 0 ? " --constraint" : "") + " >verify.txt 2>&1");
    const std::string report = read_file(dir / "verify.txt");
    EXPECT_EQ(verified, 0) << report;
    EXPECT_THAT(report, HasSubstr(c.message));
}

std::string name_of(const ::testing::TestParamInfo<std::tuple<StartCase, int>>& info) {
    return std::get<0>(info.param).name + (std::get<1>(info.param) != 0 ? "Constrained" : "");
}

INSTANTIATE_TEST_SUITE_P(Rows, StrictInput,
                         ::testing::Combine(::testing::ValuesIn(start_cases()), ::testing::Values(0, 1)), name_of);

struct PlacementCase {
    std::string name;
    std::string options;  // of verify
    int status;
    std::string message;  // part of verify's output
};

// The placement is an exact covering of the unit square by four circles; the
// case changes how it reaches verify. A FIFO must be refused, not read: the
// shell's timeout turns a blocked read into a failed status.
TEST(StrictPlacements, VerifyReadsWhatTheProgramReadsAndRefusesWhatIsNoFile) {
    const TempDir dir;
    write_file(dir / "square.wkt", kSquare);
    write_file(dir / "square.txt", "C 4 0 0 1 0 1 1 0 1\n");
    write_file(dir / "square.geojson", R"({"type": "FeatureCollection", "features": [)" +
                                           feature(R"({"type": "Polygon", "coordinates": [[[0, 0], [1, 0], [1, 1],
                                               [0, 1], [0, 0]]]})") +
                                           "]}");
    write_file(dir / "wide.geojson", R"({"type": "Polygon", "coordinates": [[[0, 0], [5, 0], [5, 5], [0, 0]]]})");
    const std::string centres = "4   0.353553390593274\n0.25 0.25\n0.75 0.25\n0.25 0.75\n0.75 0.75\n";
    write_file(dir / "plain.txt", centres);
    write_file(dir / "bom.txt", "\xEF\xBB\xBF" + centres);
    ASSERT_EQ(::mkfifo((dir / "fifo.txt").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder");
    const std::vector<PlacementCase> cases{
        {"tagged region", "square.txt plain.txt --constraint", 0, "covers"},
        {"WKT region", "square.wkt plain.txt --constraint", 0, "covers"},
        {"GeoJSON region read as planar", "square.geojson plain.txt --planar --feature 0", 0, "covers"},
        {"placement with a byte-order mark", "square.wkt bom.txt", 0, "covers"},
        {"FIFO as the placement", "square.wkt fifo.txt", 2, "fifo.txt: it is not a regular file"},
        {"directory as the placement", "square.wkt folder", 2, "folder: it is not a regular file"},
        {"--feature on a WKT region", "square.wkt plain.txt --feature 0", 2, "--feature applies to GeoJSON files and layered formats only"},
        {"both planar and geographic", "square.geojson plain.txt --planar --geographic", 2, "usage: polycover verify"},
        {"--feature without an index", "square.geojson plain.txt --feature", 2, "usage: polycover verify"},
        {"--feature not an index", "square.geojson plain.txt --feature=-1", 2, "usage: polycover verify"},
        {"--layer without a name", "square.geojson plain.txt --layer", 2, "usage: polycover verify"},
        {"--crs empty", "square.geojson plain.txt --crs=", 2, "usage: polycover verify"},
        {"--where on a GeoJSON region", "square.geojson plain.txt --where \"a = 1\"", 2,
         "--layer and --where apply to the layered formats"},
        {"geographic region too wide to project", "wide.geojson plain.txt", 2,
         "region file wide.geojson: the vertex"},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int status = run("cd '" + dir.path().string() + "' && timeout 10 '" POLYCOVER_EXECUTABLE "' verify " +
                               c.options + " >verify.txt 2>&1 </dev/null");
        const std::string report = read_file(dir / "verify.txt");
        EXPECT_EQ(status, c.status) << report;
        EXPECT_THAT(report, HasSubstr(c.message));
    }
}

}  // namespace

}  // namespace polycover
