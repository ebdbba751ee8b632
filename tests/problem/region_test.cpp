#include "problem/region.h"

#include <cmath>
#include <iostream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "problem/random.h"
#include "problem/setup_error.h"
#include "problem/state.h"
#include "support/captured_output.h"
#include "support/files.h"
#include "support/problem_state.h"

namespace polycover {

namespace {

using test_support::CapturedOutput;
using test_support::ProblemStateGuard;
using test_support::TempDir;
using test_support::write_file;
using ::testing::HasSubstr;

struct Box {
    double x_min, x_max, y_min, y_max;
};

struct ReadCase {
    const char* name;
    const char* content;
    Polygon border;
    std::vector<Polygon> holes;
    Box box;
    const char* warning;  // expected in the stderr text; "" means no output at all
};

class RegionFile : public ::testing::Test {
protected:
    // Loads `content` as region "Case"; stale state from an earlier load
    // must not survive.
    std::string load(const std::string& content) {
        write_file(data / "Case.txt", content);
        DATA_DIR = data.path().string();
        border = {{9, 9}, {8, 8}};
        holes = {{{7, 7}}};
        x_min = y_min = -100;
        x_max = y_max = 100;
        CapturedOutput err(std::cerr);
        input_files(border, holes, "Case");
        return err.text();
    }

    ProblemStateGuard guard;
    TempDir data;
};

TEST_F(RegionFile, ReadsRecordsAndStopsAtTheFirstUnreadableOne) {
    const Polygon square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<ReadCase> cases{
        {"tag touching its count, line breaks as blanks", "C4\n0 0\n1 0\n1 1\n0 1\n", square, {},
         {0, 1, 0, 1}, ""},
        {"two C records form one border in file order", "C 3 0 0 2 0 2 1 C 2 1 2 0 1",
         {{0, 0}, {2, 0}, {2, 1}, {1, 2}, {0, 1}}, {}, {0, 2, 0, 2}, ""},
        {"each H is its own hole; the box ignores holes sticking out",
         "C 4 0 0 1 0 1 1 0 1 H 3 0.2 0.2 0.4 0.2 0.3 0.4 H 4 0.5 0.5 3 0.5 3 3 0.5 3", square,
         {{{0.2, 0.2}, {0.4, 0.2}, {0.3, 0.4}}, {{0.5, 0.5}, {3, 0.5}, {3, 3}, {0.5, 3}}},
         {0, 1, 0, 1}, ""},
        {"holes may come first", "H 3 1 1 2 1 1 2\nC 3 0 0 4 0 0 4", {{0, 0}, {4, 0}, {0, 4}},
         {{{1, 1}, {2, 1}, {1, 2}}}, {0, 4, 0, 4}, ""},
        {"another tag consumes only its tag and count", "X 3 C 3 0 0 1 0 0 1",
         {{0, 0}, {1, 0}, {0, 1}}, {}, {0, 1, 0, 1}, ""},
        {"negative coordinates and exponents", "C 3 -1.5 -2e0 1 -2 0 3.25e+0",
         {{-1.5, -2}, {1, -2}, {0, 3.25}}, {}, {-1.5, 1, -2, 3.25}, ""},
        {"hole cut off by the end of the file is dropped",
         "C 4 0 0 1 0 1 1 0 1 H 3 0.2 0.2 0.4", square, {}, {0, 1, 0, 1},
         "record 2: 'H' record of 3 vertices is dropped: vertex 2 cannot be read (the file ends)"},
        {"border record cut off adds none of its vertices", "C 3 0 0 1 0 0 1 C 3 5 5 6",
         {{0, 0}, {1, 0}, {0, 1}}, {}, {0, 1, 0, 1}, "record 2: 'C' record of 3 vertices"},
        {"non-numeric coordinate stops reading, later records are ignored",
         "C 4 0 0 1 0 1 1 0 1 H 3 0.2 0.2 abc 0.3 0.3 0.3 C 3 5 5 6 6 5 6", square, {},
         {0, 1, 0, 1}, "vertex 2 cannot be read (the text there is not a readable number)"},
        {"unreadable count", "C 3 0 0 1 0 0 1 H x", {{0, 0}, {1, 0}, {0, 1}}, {}, {0, 1, 0, 1},
         "record 2: tag 'H' has no readable vertex count"},
        {"tag at the very end", "C 3 0 0 1 0 0 1\nH\n", {{0, 0}, {1, 0}, {0, 1}}, {},
         {0, 1, 0, 1}, "record 2: tag 'H' has no readable vertex count (the file ends)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string warning = load(c.content);
        EXPECT_EQ(border, c.border);
        EXPECT_EQ(holes, c.holes);
        EXPECT_EQ(x_min, c.box.x_min);
        EXPECT_EQ(x_max, c.box.x_max);
        EXPECT_EQ(y_min, c.box.y_min);
        EXPECT_EQ(y_max, c.box.y_max);
        if (std::string(c.warning).empty()) {
            EXPECT_EQ(warning, "");
        } else {
            EXPECT_THAT(warning, HasSubstr(data / "Case.txt"));
            EXPECT_THAT(warning, HasSubstr(c.warning));
        }
    }
}

struct RejectCase {
    const char* name;
    const char* content;
    const char* reason;
};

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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            load(c.content);
            ADD_FAILURE() << "accepted";
        } catch (const SetupError& error) {
            EXPECT_THAT(error.what(), HasSubstr(data / "Case.txt"));
            EXPECT_THAT(error.what(), HasSubstr(c.reason));
        }
    }
}

TEST_F(RegionFile, AcceptsTinyAndThinRegions) {
    // Whether a border encloses area must not depend on the region's scale.
    const std::vector<std::pair<const char*, std::size_t>> cases{
        {"C 3 0 0 1e-6 0 0 1e-6", 3},
        {"C 4 0 0 1000 0 1000 0.001 0 0.001", 4},
    };
    for (const auto& [content, vertices] : cases) {
        SCOPED_TRACE(content);
        EXPECT_NO_THROW(load(content));
        EXPECT_EQ(border.size(), vertices);
    }
}

TEST_F(RegionFile, MissingOrUnreadableFilePrintsErrorAndNamesThePath) {
    DATA_DIR = data.path().string();
    std::filesystem::create_directory(data / "Folder.txt");
    for (const std::string region : {"Absent", "Folder"}) {
        SCOPED_TRACE(region);
        CapturedOutput out(std::cout);
        try {
            input_files(border, holes, region);
            ADD_FAILURE() << "accepted";
        } catch (const SetupError& error) {
            EXPECT_THAT(error.what(), HasSubstr(data / (region + ".txt")));
        }
        EXPECT_EQ(out.text(), "ERROR\n");
    }
}

class RandomPlacement : public ::testing::Test {
protected:
    void use_region(Polygon outer, std::vector<Polygon> inner) {
        border = std::move(outer);
        holes = std::move(inner);
        x_min = y_min = std::numeric_limits<double>::infinity();
        x_max = y_max = -std::numeric_limits<double>::infinity();
        for (const Point& p : border) {
            x_min = std::min(x_min, p.x);
            x_max = std::max(x_max, p.x);
            y_min = std::min(y_min, p.y);
            y_max = std::max(y_max, p.y);
        }
    }

    ProblemStateGuard guard;
};

TEST_F(RandomPlacement, KeepsEveryPointInTheBorderAndOutOfEveryHole) {
    // A 4 x 4 square; one hole over the left half, one over the top right
    // corner: what remains is [2, 4] x [0, 3) minus the band tolerance.
    use_region({{0, 0}, {4, 0}, {4, 4}, {0, 4}},
               {{{0, 0}, {2, 0}, {2, 4}, {0, 4}}, {{2, 3}, {4, 3}, {4, 4}, {2, 4}}});
    const std::vector<Point> points = generate_points(3000);
    ASSERT_EQ(points.size(), 3000U);
    double lowest_x = 4, highest_y = 0;
    for (const Point& p : points) {
        lowest_x = std::min(lowest_x, p.x);
        highest_y = std::max(highest_y, p.y);
        EXPECT_LT(p.x, 4);
    }
    EXPECT_GT(lowest_x, 2);
    EXPECT_LT(highest_y, 3);
    // Rejection keeps the draw uniform over what remains: the points spread
    // over the whole of it.
    EXPECT_LT(lowest_x, 2.05);
    EXPECT_GT(highest_y, 2.95);
}

TEST_F(RandomPlacement, StaysInsideANonConvexBorder) {
    // L-shape: the unit square without its top right quarter.
    use_region({{0, 0}, {1, 0}, {1, 0.5}, {0.5, 0.5}, {0.5, 1}, {0, 1}}, {});
    for (const Point& p : generate_points(2000)) {
        EXPECT_FALSE(p.x > 0.5 && p.y > 0.5) << p.x << " " << p.y;
    }
}

TEST_F(RandomPlacement, CountsAtOrBelowZeroGiveNoPoints) {
    use_region({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {});
    EXPECT_TRUE(generate_points(0).empty());
    EXPECT_TRUE(generate_points(-3).empty());
    EXPECT_EQ(generate_points(1).size(), 1U);
}

TEST_F(RandomPlacement, DrawsXThenYFromTheMinimalStandardEngine) {
    // The standard library's minimal standard engine and uniform real
    // distribution implement the same canonical-number rule: they are an
    // independent oracle for the draws. A rectangle border accepts every
    // candidate off its left edge, so the points are the raw draws.
    use_region({{-1, 2}, {3, 2}, {3, 2.5}, {-1, 2.5}}, {});
    SEED = 77;
    SEED_COUNTER = 0;
    const std::uint64_t seed = next_seed();
    SEED_COUNTER = 0;
    const std::vector<Point> points = generate_points(50);

    std::minstd_rand0 engine(static_cast<std::uint32_t>(seed));
    std::uniform_real_distribution<double> xs(-1, 3), ys(2, 2.5);
    ASSERT_EQ(points.size(), 50U);
    for (const Point& p : points) {
        const double x = xs(engine);
        const double y = ys(engine);
        EXPECT_EQ(p, Point(x, y));
    }
}

TEST_F(RandomPlacement, SeedMakesPlacementsReproducibleAndCallsIndependent) {
    use_region({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {});
    SEED = 12345;
    SEED_COUNTER = 0;
    const std::vector<Point> first = generate_points(20);
    const std::vector<Point> second = generate_points(20);
    SEED_COUNTER = 0;
    EXPECT_EQ(generate_points(20), first);
    EXPECT_NE(second, first);

    SEED.reset();
    EXPECT_NE(generate_points(20), generate_points(20)) << "clock seeding repeats itself";
}

}  // namespace

}  // namespace polycover
