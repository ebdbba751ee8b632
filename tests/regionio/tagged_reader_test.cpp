#include "regionio/tagged_reader.h"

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

#include "regionio/setup_error.h"
#include "support/captured_output.h"
#include "support/files.h"

namespace polycover {

namespace {

using test_support::CapturedOutput;
using test_support::TempDir;
using test_support::write_file;
using ::testing::HasSubstr;

struct Box {
    double left, right, bottom, top;
};

struct ReadCase {
    const char* name;
    const char* content;
    Polygon border;
    std::vector<Polygon> holes;
    Box box;
    const char* warning;  // expected in the warnings; "" means none
};

// A region file read back, with its warnings, a line each.
struct Loaded {
    Region region;
    std::string warning;
};

class RegionFile : public ::testing::Test {
protected:
    std::string case_path() const { return data / "Case.txt"; }

    Loaded load(const std::string& content, bool constrained = false) {
        write_file(case_path(), content);
        const CapturedOutput out(std::cout);
        const CapturedOutput err(std::cerr);
        LoadedRegion loaded = read_region_file(case_path(), constrained);
        EXPECT_EQ(out.text() + err.text(), "") << "the reader prints nothing";
        std::string warning;
        for (const std::string& line : loaded.warnings) warning += line + "\n";
        return {std::move(loaded.region), warning};
    }

    TempDir data;
};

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
        if (std::string(c.warning).empty()) {
            EXPECT_EQ(loaded.warning, "");
        } else {
            EXPECT_THAT(loaded.warning, HasSubstr(case_path()));
            EXPECT_THAT(loaded.warning, HasSubstr(c.warning));
        }
    }
}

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
        {"cut-off record gives the reason", "C 3 0 0 1 0 0", "record 1: 'C' record of 3 vertices is dropped"},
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
    EXPECT_EQ(load("\xEF\xBB\xBF"
                   "C 4 0 0 1 0 1 1 0 1")
                  .region.border()
                  .size(),
              4u);
    const char with_nul[] = "C 4 0 0 1 0 1 1 0 1 \0 garbage";
    const auto nul = load(std::string(with_nul, sizeof with_nul - 1));
    EXPECT_THAT(nul.warning, HasSubstr("tag '\\x00'"));
    EXPECT_EQ(nul.warning.find('\0'), std::string::npos);
    EXPECT_THAT(load("C 4 0 0 1 0 1 1 0 1 H -3 0 0 1 0 1 1").warning, HasSubstr("negative vertex count (-3)"));
}

// Something that is not a regular file is refused before it is opened: a
// FIFO would block the reader for ever.
TEST_F(RegionFile, PathThatIsNotARegularFileIsRefusedAtOnce) {
    const std::string fifo = data / "Pipe.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    try {
        read_region_file(fifo, false);
        ADD_FAILURE() << "accepted";
    } catch (const UnreadableRegionFile& error) {
        EXPECT_THAT(error.what(), HasSubstr("not a regular file"));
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
    std::filesystem::create_directory(data / "Folder.txt");
    for (const std::string name : {"Absent", "Folder"}) {
        SCOPED_TRACE(name);
        CapturedOutput out(std::cout);
        try {
            read_region_file(region_file_path(data.path().string(), name), false);
            ADD_FAILURE() << "accepted";
        } catch (const UnreadableRegionFile& error) {
            EXPECT_THAT(error.what(), HasSubstr(data / (name + ".txt")));
        }
        EXPECT_EQ(out.text(), "");
    }
}

TEST_F(RegionFile, DropsRedundantVerticesOfTheBorderAndTheHoles) {
    const Loaded loaded = load("C 6 0 0 2 0 4 0 4 4 4 4 0 4 H 5 1 1 1 2 2 2 2 1 1 1");
    EXPECT_EQ(loaded.region.border(), (Polygon{{0, 0}, {4, 0}, {4, 4}, {0, 4}}));
    EXPECT_EQ(loaded.region.holes(), (std::vector<Polygon>{{{1, 1}, {1, 2}, {2, 2}, {2, 1}}}));
    EXPECT_EQ(loaded.warning, "");
}

}  // namespace

}  // namespace polycover
