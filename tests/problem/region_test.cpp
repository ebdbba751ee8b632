/*
 * Checks the path from a region text file to a Region, and then the questions a Region answers
 * about points. The file tests write a text into a temporary directory, read it back and compare
 * the border, holes, bounding box and stderr text, or the error thrown. Vertex clean-up is tested
 * both on bare rings and through the reader. The geometry tests build regions directly:
 * containment, the boundary a point has crossed, and the nearest point on that boundary.
 * Hand-computed cases are backed by a numeric search along the edges that does not use Region's
 * own projection.
 */
#include "problem/region.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "problem/setup_error.h"
#include "support/captured_output.h"
#include "support/files.h"

namespace polycover {

namespace {

using test_support::CapturedOutput;
using test_support::TempDir;
using test_support::write_file;
using ::testing::HasSubstr;

// Expected extents, x range first and then y range: {-1.5, 1, -2, 3.25} spans x from -1.5 to 1 and
// y from -2 to 3.25.
struct Box {
    double left, right, bottom, top;
};

struct ReadCase {
    const char* name;
    const char* content;
    Polygon border;
    std::vector<Polygon> holes;
    Box box;
    const char* warning;  // expected in the stderr text; "" means no output at all
};

// A region file read back, with what the reader said on stderr.
struct Loaded {
    Region region;
    std::string warning;
};

// Gives each test its own temporary directory. Every load writes to the same Case.txt, so a test
// can run through many contents in turn.
class RegionFile : public ::testing::Test {
protected:
    std::string case_path() const { return data / "Case.txt"; }

    // Reads `content` as a region file. Only std::cerr output made after the file is written is
    // captured, and its text is taken while the capture is still alive. An exception from the
    // reader passes through to the caller, which the rejection tests rely on.
    Loaded load(const std::string& content, bool constrained = false) {
        write_file(case_path(), content);
        CapturedOutput err(std::cerr);
        Region region = read_region_file(case_path(), constrained);
        return {std::move(region), err.text()};
    }

    TempDir data;
};

// A record counts only when all its vertices can be read. In "H 3 0.2 0.2 0.4" vertex 1 is
// complete and vertex 2 lacks its y, so the whole hole is dropped and the warning names vertex 2
// of record 2. An unknown tag is different: "X 3" is consumed without any vertices, so the C that
// follows still starts a record.
TEST_F(RegionFile, ReadsRecordsAndStopsAtTheFirstUnreadableOne) {
    const Polygon square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<ReadCase> cases{
        {"tag touching its count, line breaks as blanks", "C4\n0 0\n1 0\n1 1\n0 1\n", square, {}, {0, 1, 0, 1}, ""},
        {"two C records form one border in file order",
         "C 3 0 0 2 0 2 1 C 2 1 2 0 1",
         {{0, 0}, {2, 0}, {2, 1}, {1, 2}, {0, 1}},
         {},
         {0, 2, 0, 2},
         ""},
        {"each H is its own hole; the box ignores holes sticking out",
         "C 4 0 0 1 0 1 1 0 1 H 3 0.2 0.2 0.4 0.2 0.3 0.4 H 4 0.5 0.5 3 0.5 3 3 0.5 3",
         square,
         {{{0.2, 0.2}, {0.4, 0.2}, {0.3, 0.4}}, {{0.5, 0.5}, {3, 0.5}, {3, 3}, {0.5, 3}}},
         {0, 1, 0, 1},
         ""},
        {"holes may come first",
         "H 3 1 1 2 1 1 2\nC 3 0 0 4 0 0 4",
         {{0, 0}, {4, 0}, {0, 4}},
         {{{1, 1}, {2, 1}, {1, 2}}},
         {0, 4, 0, 4},
         ""},
        {"another tag consumes only its tag and count",
         "X 3 C 3 0 0 1 0 0 1",
         {{0, 0}, {1, 0}, {0, 1}},
         {},
         {0, 1, 0, 1},
         ""},
        {"negative coordinates and exponents",
         "C 3 -1.5 -2e0 1 -2 0 3.25e+0",
         {{-1.5, -2}, {1, -2}, {0, 3.25}},
         {},
         {-1.5, 1, -2, 3.25},
         ""},
        {"hole cut off by the end of the file is dropped",
         "C 4 0 0 1 0 1 1 0 1 H 3 0.2 0.2 0.4",
         square,
         {},
         {0, 1, 0, 1},
         "record 2: 'H' record of 3 vertices is dropped: vertex 2 cannot be read (the file ends)"},
        {"border record cut off adds none of its vertices",
         "C 3 0 0 1 0 0 1 C 3 5 5 6",
         {{0, 0}, {1, 0}, {0, 1}},
         {},
         {0, 1, 0, 1},
         "record 2: 'C' record of 3 vertices"},
        {"non-numeric coordinate stops reading, later records are ignored",
         "C 4 0 0 1 0 1 1 0 1 H 3 0.2 0.2 abc 0.3 0.3 0.3 C 3 5 5 6 6 5 6",
         square,
         {},
         {0, 1, 0, 1},
         "vertex 2 cannot be read (the text there is not a readable number)"},
        {"unreadable count",
         "C 3 0 0 1 0 0 1 H x",
         {{0, 0}, {1, 0}, {0, 1}},
         {},
         {0, 1, 0, 1},
         "record 2: tag 'H' has no readable vertex count"},
        {"tag at the very end",
         "C 3 0 0 1 0 0 1\nH\n",
         {{0, 0}, {1, 0}, {0, 1}},
         {},
         {0, 1, 0, 1},
         "record 2: tag 'H' has no readable vertex count (the file ends)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded loaded = load(c.content);
        const Region& region = loaded.region;
        EXPECT_EQ(region.border(), c.border);
        EXPECT_EQ(region.holes(), c.holes);
        EXPECT_EQ(region.box().left, c.box.left);
        EXPECT_EQ(region.box().right, c.box.right);
        EXPECT_EQ(region.box().bottom, c.box.bottom);
        EXPECT_EQ(region.box().top, c.box.top);
        // No expected warning means stderr must stay silent. Otherwise the message must name the
        // file and contain the fragment, while the rest of its wording is left free.
        if (std::string(c.warning).empty()) {
            EXPECT_EQ(loaded.warning, "");
        } else {
            EXPECT_THAT(loaded.warning, HasSubstr(case_path()));
            EXPECT_THAT(loaded.warning, HasSubstr(c.warning));
        }
    }
}

// The flag comes from the caller, not from the file. with_constraint returns a region with the
// other flag and the same geometry, and must leave the region it is called on unchanged.
TEST_F(RegionFile, CarriesTheConstraintFlagItIsGiven) {
    for (const bool constrained : {false, true}) {
        const Loaded loaded = load("C 3 0 0 1 0 0 1", constrained);
        EXPECT_EQ(loaded.region.constrained(), constrained);
        const Region other = loaded.region.with_constraint(!constrained);
        EXPECT_EQ(other.constrained(), !constrained);
        EXPECT_EQ(loaded.region.constrained(), constrained) << "the original keeps its flag";
        EXPECT_EQ(other.border(), loaded.region.border());
        EXPECT_EQ(other.holes(), loaded.region.holes());
    }
}

// A file text the reader must refuse, with a fragment of the message that has to say why.
struct RejectCase {
    const char* name;
    const char* content;
    const char* reason;
};

// A cut-off C record adds nothing, so "C 3 0 0 1 0 0" reports 0 vertices and not 2. The bow-tie
// has four distinct corners, but its cross products are 0, -1, 1 and 0, which sum to zero. The
// slanted line uses decimals with no exact binary form, so its computed area need not be exactly
// zero and must still be refused. With coordinates of 1e308 the products overflow to infinity,
// which needs a reason of its own.
TEST_F(RegionFile, RefusesABorderWithoutInterior) {
    const std::vector<RejectCase> cases{
        {"empty file", "", "the border has 0 vertices"},
        {"holes only", "H 3 0 0 1 0 0 1", "the border has 0 vertices"},
        {"two vertices", "C 2 0 0 1 1", "the border has 2 vertices"},
        {"cut-off only record", "C 3 0 0 1 0 0", "the border has 0 vertices"},
        {"collinear on a slant", "C 3 0 0 0.1 0.3 0.3 0.9", "encloses no area"},
        {"collinear on an axis", "C 4 0 0 1 0 2 0 3 0", "encloses no area"},
        {"edge walked there and back", "C 4 0 0 1 0 1 1 1 0", "encloses no area"},
        {"all vertices equal", "C 3 2 2 2 2 2 2", "encloses no area"},
        {"bow-tie whose halves cancel", "C 4 0 0 1 1 1 0 0 1", "its signed area cancels out"},
        {"coordinates whose area overflows", "C 3 0 0 1e308 0 1e308 1e308", "too large to compute with"},
        {"negative count", "C -3 0 0 1 0 1 1", "the border has 0 vertices"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reaching ADD_FAILURE means that nothing was thrown. Only SetupError is caught here, so
        // an exception of an unrelated type still fails the test.
        try {
            load(c.content);
            ADD_FAILURE() << "accepted";
        } catch (const SetupError& error) {
            EXPECT_THAT(error.what(), HasSubstr(case_path()));
            EXPECT_THAT(error.what(), HasSubstr(c.reason));
        }
    }
}

// Bytes a user's file may carry: a byte-order mark before the first record
// is skipped; a NUL or another unprintable byte is shown escaped in the
// warning, never raw; a negative count is named as such.
TEST_F(RegionFile, ByteOrderMarkIsSkippedAndOddBytesAreEscaped) {
    // The literal is split after \xBF because a hex escape takes every hex digit that follows:
    // joined up, the C of the record would become part of the escape.
    EXPECT_EQ(load("\xEF\xBB\xBF"
                   "C 4 0 0 1 0 1 1 0 1")
                  .region.border()
                  .size(),
              4u);
    const char with_nul[] = "C 4 0 0 1 0 1 1 0 1 \0 garbage";
    // The length is passed explicitly because a string built from the pointer alone would end at
    // the embedded NUL. sizeof also counts the terminator, hence the - 1.
    const auto nul = load(std::string(with_nul, sizeof with_nul - 1));
    // The doubled backslash makes this the four visible characters \x00. The next check makes sure
    // that no raw NUL reached the message as well.
    EXPECT_THAT(nul.warning, HasSubstr("tag '\\x00'"));
    EXPECT_EQ(nul.warning.find('\0'), std::string::npos);
    EXPECT_THAT(load("C 4 0 0 1 0 1 1 0 1 H -3 0 0 1 0 1 1").warning, HasSubstr("negative vertex count (-3)"));
}

// Something that is not a regular file is refused before it is opened: a
// FIFO would block the reader for ever.
TEST_F(RegionFile, PathThatIsNotARegularFileIsRefusedAtOnce) {
    const std::string fifo = data / "Pipe.txt";
    // The assertion stops the test if the FIFO cannot be made, since the path would then be absent
    // and the check below would concern another failure. Nothing opens the writing end, so a plain
    // open for reading would hang here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    try {
        read_region_file(fifo, false);
        ADD_FAILURE() << "accepted";
    } catch (const RegionFileUnreadable& error) {
        EXPECT_THAT(error.what(), HasSubstr("not a regular file"));
    }
}

// The triangle's area is only 5e-13, and the strip is 1000 long and 0.001 wide, a ratio of a
// million. A fixed lower limit on area or width could refuse either of them.
TEST_F(RegionFile, AcceptsTinyAndThinRegions) {
    // Whether a border encloses area must not depend on the region's scale.
    const std::vector<std::pair<const char*, std::size_t>> cases{
        {"C 3 0 0 1e-6 0 0 1e-6", 3},
        {"C 4 0 0 1000 0 1000 0.001 0 0.001", 4},
    };
    for (const auto& [content, vertices] : cases) {
        SCOPED_TRACE(content);
        try {
            EXPECT_EQ(load(content).region.border().size(), vertices);
        } catch (const SetupError& error) {
            ADD_FAILURE() << error.what();
        }
    }
}

TEST_F(RegionFile, PathIsTheDataDirectoryAndTheNameWithTxt) {
    EXPECT_EQ(region_file_path("../data", "SquareHole"), "../data/SquareHole.txt");
    EXPECT_EQ(region_file_path(data.path().string(), "Case"), case_path());
}

// The program entry prints "ERROR" for this kind of failure only.
TEST_F(RegionFile, MissingOrUnreadableFileIsUnreadableAndNamesThePath) {
    // A directory with the right name exists but is not a readable file, so a check for existence
    // alone would not pass this case.
    std::filesystem::create_directory(data / "Folder.txt");
    for (const std::string name : {"Absent", "Folder"}) {
        SCOPED_TRACE(name);
        // Standard output is captured to show that the reader reports the failure by throwing and
        // prints nothing there itself.
        CapturedOutput out(std::cout);
        try {
            read_region_file(region_file_path(data.path().string(), name), false);
            ADD_FAILURE() << "accepted";
        } catch (const RegionFileUnreadable& error) {
            EXPECT_THAT(error.what(), HasSubstr(data / (name + ".txt")));
        }
        EXPECT_EQ(out.text(), "");
    }
}

// The ring is closed, so the last and first vertices are neighbours: a final {0, 0} repeating the
// first goes, and so does {0, 0.5} between {0, 1} and {0, 0}. A vertex where the path reverses
// stays, as at {3, 3} between {0, 0} and {1, 1}. Near 1e9 doubles are about 1.2e-7 apart, so the
// three close points there are distinct; the middle one goes because it is exactly straight, not
// because it is near. A ring of equal points shrinks to one vertex.
TEST(RedundantVertices, RepeatsAndStraightMiddleVerticesGoCornersAndTurnsBackStay) {
    const std::vector<std::pair<Polygon, Polygon>> cases{
        {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {{{0, 0}, {0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {{{0, 0}, {0.25, 0}, {0.5, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.5}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        // The first vertex is the straight one between the last and the second.
        {{{0.5, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, {{1, 0}, {1, 1}, {0, 1}, {0, 0}}},
        {{{0, 0}, {3, 3}, {1, 1}, {2, 2}, {0, 3}}, {{0, 0}, {3, 3}, {1, 1}, {2, 2}, {0, 3}}},
        // Collinear only up to rounding.
        {{{0, 0}, {0.1, 0.3}, {0.3, 0.9}, {0, 1}}, {{0, 0}, {0.1, 0.3}, {0.3, 0.9}, {0, 1}}},
        {{{1e9, 1e9}, {1e9 + 1e-7, 1e9}, {1e9 + 2e-7, 1e9}, {1e9, 1e9 + 1}},
         {{1e9, 1e9}, {1e9 + 2e-7, 1e9}, {1e9, 1e9 + 1}}},
        {{{2, 2}, {2, 2}, {2, 2}}, {{2, 2}}},
        {{}, {}},
    };
    for (const auto& [ring, expected] : cases) {
        SCOPED_TRACE(::testing::PrintToString(ring.size()));
        EXPECT_EQ(without_redundant_vertices(ring), expected);
    }
}

// The border loses {2, 0}, which lies on a straight edge, and one of the two {4, 4}; the hole
// loses its closing repeat of {1, 1}. The hole keeps its clockwise order, and the clean-up causes
// no warning.
TEST_F(RegionFile, DropsRedundantVerticesOfTheBorderAndTheHoles) {
    const Loaded loaded = load("C 6 0 0 2 0 4 0 4 4 4 4 0 4 H 5 1 1 1 2 2 2 2 1 1 1");
    EXPECT_EQ(loaded.region.border(), (Polygon{{0, 0}, {4, 0}, {4, 4}, {0, 4}}));
    EXPECT_EQ(loaded.region.holes(), (std::vector<Polygon>{{{1, 1}, {1, 2}, {2, 2}, {2, 1}}}));
    EXPECT_EQ(loaded.warning, "");
}

// Lists the corners counterclockwise when x0 < x1 and y0 < y1. The nearest-edge cases depend on
// this order: the top edge of the first hole runs from {3, 3} to {1, 3}.
Polygon rectangle(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

// An L (the square 6 .. 10 by 6 .. 10 is missing) with two overlapping
// holes, the first listed first.
const Polygon kL{{0, 0}, {10, 0}, {10, 6}, {6, 6}, {6, 10}, {0, 10}};
// The two holes share the square 2 .. 3 by 2 .. 3, where the order of the list decides which hole
// a point belongs to.
const Polygon kFirstHole = rectangle(1, 1, 3, 3);
const Polygon kSecondHole = rectangle(2, 2, 5, 4);

Region l_region() { return Region(kL, {kFirstHole, kSecondHole}, false); }

TEST(Region, ContainmentAndTheBoundaryCrossed) {
    const Region region = l_region();
    struct Case {
        const char* name;
        Point p;
        // Compared by address, not by content: it points into the border or holes of the `region`
        // above, so the cases must use that same object. nullptr stands for a point the region
        // contains.
        const Polygon* crossed;
    };
    const std::vector<Case> cases{
        {"inside", {5, 5}, nullptr},
        {"inside, right of both holes", {8, 2}, nullptr},
        {"in the L's missing square", {8, 8}, &region.border()},
        {"left of the border", {-1, 5}, &region.border()},
        {"far below", {5, -100}, &region.border()},
        {"in the first hole only", {1.5, 1.5}, &region.holes()[0]},
        {"in the second hole only", {4, 3.5}, &region.holes()[1]},
        {"in both holes: the first one counts", {2.5, 2.5}, &region.holes()[0]},
        // The band rules of point-in-polygon: the right edge is inside, the left outside.
        {"on the border's right edge", {10, 3}, nullptr},
        {"on the border's left edge", {0, 3}, &region.border()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(region.crossed_boundary(c.p), c.crossed);
        EXPECT_EQ(region.contains(c.p), c.crossed == nullptr);
    }
}

// The tolerance absorbs rounding in computed coordinates, such as 3 - 2.6 against 0.4.
void expect_near(Point actual, Point expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-12);
    EXPECT_NEAR(actual.y, expected.y, 1e-12);
}

TEST(Region, NearestPointOfTheBoundaryCrossed) {
    const Region region = l_region();
    struct Case {
        const char* name;
        Point p;
        Point nearest;
        double distance;
        Point edge_start, edge_end;
    };
    // {-3, -4} is 5 from the corner {0, 0} (sides 3 and 4). Two border edges meet there at equal
    // distance, and the one listed first, {0, 0} to {10, 0}, is expected.
    const std::vector<Case> cases{
        {"right of the border", {12, 3}, {10, 3}, 2, {10, 0}, {10, 6}},
        {"beyond a corner", {-3, -4}, {0, 0}, 5, {0, 0}, {10, 0}},
        {"in the missing square, nearer its lower edge", {8, 6.5}, {8, 6}, 0.5, {10, 6}, {6, 6}},
        {"in the missing square, nearer its left edge", {6.5, 9}, {6, 9}, 0.5, {6, 6}, {6, 10}},
        {"in the second hole", {4.5, 3}, {5, 3}, 0.5, {5, 2}, {5, 4}},
        // The second hole's edge x = 2 is nearer (0.2), but the first hole holds the point.
        {"in both holes: the first hole's edge, not the nearer one", {2.2, 2.6}, {2.2, 3}, 0.4, {3, 3}, {1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<EdgePoint> nearest = region.nearest_boundary_point(c.p);
        // Has to be an assertion that ends the test, because the lines below dereference the
        // optional.
        ASSERT_TRUE(nearest);
        expect_near(nearest->point, c.nearest);
        EXPECT_NEAR(nearest->distance, c.distance, 1e-12);
        // Edge ends are compared exactly, since they must be vertices of the boundary itself and
        // not computed points.
        EXPECT_EQ(nearest->start, c.edge_start);
        EXPECT_EQ(nearest->end, c.edge_end);
        expect_near(region.projection(c.p), c.nearest);
        EXPECT_NEAR(region.distance(c.p), c.distance, 1e-12);
    }
    // A contained point has crossed no boundary: there is no nearest point to report, the
    // projection is the point itself and the distance is exactly 0, even at {0.5, 9.5}, close to
    // two edges.
    for (const Point p : {Point(5, 5), Point(8, 2), Point(0.5, 9.5)}) {
        EXPECT_FALSE(region.nearest_boundary_point(p));
        EXPECT_EQ(region.projection(p), p);
        EXPECT_EQ(region.distance(p), 0);
    }
}

// Distance from p to segment ab by ternary search along it: the distance
// is a convex function of the position on the segment.
double searched_distance(Point a, Point b, Point p) {
    auto gap = [&](double t) { return std::hypot(a.x + t * (b.x - a.x) - p.x, a.y + t * (b.y - a.y) - p.y); };
    double lo = 0, hi = 1;
    // Each step keeps two thirds of the interval. After 200 steps that is about 1e-35 of it, far
    // below what a double can resolve, so no separate stopping test is needed.
    for (int step = 0; step < 200; ++step) {
        const double m1 = lo + (hi - lo) / 3;
        const double m2 = hi - (hi - lo) / 3;
        // By convexity the minimum cannot lie beyond m2 when m1 is nearer. For a = (0, 0), b = (3,
        // 0), p = (0, 1) the first gaps are about 1.41 and 2.24, so hi drops to 2/3. On a tie the
        // minimum lies between the two, and cutting off the part below m1 loses nothing.
        if (gap(m1) < gap(m2)) {
            hi = m2;
        } else {
            lo = m1;
        }
    }
    return gap((lo + hi) / 2);
}

// The modulo adds the closing edge from the last vertex to the first. An empty polygon gives
// INFINITY.
double searched_distance(const Polygon& polygon, Point p) {
    double best = INFINITY;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        best = std::min(best, searched_distance(polygon[i], polygon[(i + 1) % polygon.size()], p));
    }
    return best;
}

// Points outside a slanted non-convex border: the distance is what a search
// along every edge finds, and the projection lies on the border.
TEST(Region, ProjectionMatchesASearchAlongTheEdges) {
    // No edge is parallel to an axis, and the border turns inward at {5, 4.5}, so points in that
    // notch have two edges competing to be nearest.
    const Polygon border{{0, 0}, {7, 1}, {9, 8}, {5, 4.5}, {1, 9}};
    const Region region(border, {}, false);
    // The fixed seed makes a failure repeatable with the same standard library; the distribution's
    // exact values may differ between libraries.
    std::mt19937_64 rng(31);
    std::uniform_real_distribution<double> u(-3, 12);
    int outside = 0;
    for (int i = 0; i < 300; ++i) {
        const Point p(u(rng), u(rng));
        if (region.contains(p)) continue;
        ++outside;
        const double expected = searched_distance(border, p);
        EXPECT_NEAR(region.distance(p), expected, 1e-9) << p.x << " " << p.y;
        // Checked apart from the distance, because a correct distance alone would not show that
        // the projected point lies on the border.
        EXPECT_NEAR(searched_distance(border, region.projection(p)), 0, 1e-9) << p.x << " " << p.y;
    }
    // Guards against a test that skips nearly everything. The border encloses 44 of the 225 square
    // units sampled, so about 240 of the 300 points should fall outside.
    EXPECT_GT(outside, 100);
}

}  // namespace

}  // namespace polycover
