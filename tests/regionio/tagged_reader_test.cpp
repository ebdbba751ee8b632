/*
 * Checks the reader of tagged region files by writing small files and reading them back. Most
 * tests go through load, which puts a string into one file of a temporary directory and reads it;
 * expect_refused runs a table of bad contents through load and matches the error text. The tests
 * for a FIFO, a directory and an absent file call the reader directly, because load would first
 * write a regular file.
 */
#include "regionio/tagged_reader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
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

// The order is left, right, bottom, top: {-1.5, 1, -2, 3.25} spans x from -1.5 to 1 and y from -2
// to 3.25.
struct Box {
    double left, right, bottom, top;
};

struct ReadCase {
    const char* name;
    const char* content;
    Polygon border;
    std::vector<Polygon> holes;
    Box box;
};


// The content is a string_view because it may hold a NUL byte, where a plain C string would end.
// The reason need only be a part of the message, so a case can leave out the rest.
struct RejectCase {
    const char* name;
    std::string_view content;
    const char* reason;
};

class RegionFile : public ::testing::Test {
protected:
    std::string case_path() const { return data / "Case.txt"; }

    // Both streams are captured before the read, so that a stray message fails the test that
    // caused it. An exception from the reader passes through to the caller, which is what
    // expect_refused relies on.
    LoadedRegion load(const std::string& content, bool constrained = false) {
        write_file(case_path(), content);
        const CapturedOutput out(std::cout);
        const CapturedOutput err(std::cerr);
        LoadedRegion loaded = read_region_file(case_path(), constrained);
        EXPECT_EQ(out.text() + err.text(), "") << "the reader prints nothing";
        return loaded;
    }

    // Each case's content is refused with its reason, naming the file and
    // carrying no raw NUL.
    void expect_refused(const std::vector<RejectCase>& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            try {
                // Built from the view with its length, so bytes after an embedded NUL reach the
                // file too.
                load(std::string(c.content));
                ADD_FAILURE() << "accepted";
            } catch (const SetupError& error) {
                EXPECT_THAT(error.what(), HasSubstr(case_path()));
                EXPECT_THAT(error.what(), HasSubstr(c.reason));
                EXPECT_EQ(std::string(error.what()).find('\0'), std::string::npos);
            }
        }
    }

    // The test framework makes a new fixture object for each test, so tests do not share this
    // directory.
    TempDir data;
};

TEST_F(RegionFile, ReadsEveryRecord) {
    const Polygon square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The expected values are exact, with no tolerance. In the third case a hole reaches x = 3 and
    // y = 3, yet the box stays at 0 to 1 because it follows the border.
    const std::vector<ReadCase> cases{
        {"tag touching its count, line breaks as blanks", "C4\n0 0\n1 0\n1 1\n0 1\n", square, {}, {0, 1, 0, 1}},
        {"two C records form one border in file order",
         "C 3 0 0 2 0 2 1 C 2 1 2 0 1",
         {{0, 0}, {2, 0}, {2, 1}, {1, 2}, {0, 1}},
         {},
         {0, 2, 0, 2}},
        {"each H is its own hole; the box ignores holes sticking out",
         "C 4 0 0 1 0 1 1 0 1 H 3 0.2 0.2 0.4 0.2 0.3 0.4 H 4 0.5 0.5 3 0.5 3 3 0.5 3",
         square,
         {{{0.2, 0.2}, {0.4, 0.2}, {0.3, 0.4}}, {{0.5, 0.5}, {3, 0.5}, {3, 3}, {0.5, 3}}},
         {0, 1, 0, 1}},
        {"holes may come first",
         "H 3 1 1 2 1 1 2\nC 3 0 0 4 0 0 4",
         {{0, 0}, {4, 0}, {0, 4}},
         {{{1, 1}, {2, 1}, {1, 2}}},
         {0, 4, 0, 4}},
        {"another tag consumes only its tag and count",
         "X 3 C 3 0 0 1 0 0 1",
         {{0, 0}, {1, 0}, {0, 1}},
         {},
         {0, 1, 0, 1}},
        {"negative coordinates and exponents",
         "C 3 -1.5 -2e0 1 -2 0 3.25e+0",
         {{-1.5, -2}, {1, -2}, {0, 3.25}},
         {},
         {-1.5, 1, -2, 3.25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadedRegion loaded = load(c.content);
        const Region& region = loaded.region;
        EXPECT_EQ(region.border(), c.border);
        EXPECT_EQ(region.holes(), c.holes);
        EXPECT_EQ(region.box().left, c.box.left);
        EXPECT_EQ(region.box().right, c.box.right);
        EXPECT_EQ(region.box().bottom, c.box.bottom);
        EXPECT_EQ(region.box().top, c.box.top);
    }
}

TEST_F(RegionFile, CarriesTheConstraintFlagItIsGiven) {
    for (const bool constrained : {false, true}) {
        const LoadedRegion loaded = load("C 3 0 0 1 0 0 1", constrained);
        EXPECT_EQ(loaded.region.constrained(), constrained);
        // with_constraint returns another region, so both the copy's flag and the first region's
        // flag are checked, and the rings must be the same in both.
        const Region other = loaded.region.with_constraint(!constrained);
        EXPECT_EQ(other.constrained(), !constrained);
        EXPECT_EQ(loaded.region.constrained(), constrained) << "the original keeps its flag";
        EXPECT_EQ(other.border(), loaded.region.border());
        EXPECT_EQ(other.holes(), loaded.region.holes());
    }
}

// A record cut short would leave a region other than the one meant, so the
// file is refused whichever record it is, naming the record and why.
TEST_F(RegionFile, RefusesARecordItCannotReadWhole) {
    // Records and vertices are numbered from 1. In the first case the border is record 1 and the
    // hole record 2; the hole's vertex 1 is whole, but vertex 2 has its x of 0.4 and no y, hence
    // "vertex 2". The NUL case gives its length of 29 explicitly: 20 characters before the NUL,
    // the NUL itself and 8 after it. Without the length the view would end before the NUL and hold
    // a valid file.
    const std::vector<RejectCase> cases{
        {"hole cut off by the end of the file", "C 4 0 0 1 0 1 1 0 1 H 3 0.2 0.2 0.4",
         "record 2: 'H' record of 3 vertices: vertex 2 cannot be read (the file ends)"},
        {"second border record cut off", "C 3 0 0 1 0 0 1 C 3 5 5 6", "record 2: 'C' record of 3 vertices"},
        {"non-numeric coordinate", "C 4 0 0 1 0 1 1 0 1 H 3 0.2 0.2 abc 0.3 0.3 0.3",
         "vertex 2 cannot be read (the text there is not a readable number)"},
        {"unreadable count", "C 3 0 0 1 0 0 1 H x", "record 2: tag 'H' has no readable vertex count"},
        {"tag at the very end", "C 3 0 0 1 0 0 1\nH\n",
         "record 2: tag 'H' has no readable vertex count (the file ends)"},
        {"another tag without a count", "C 3 0 0 1 0 0 1 P Q", "record 2: tag 'P' has no readable vertex count"},
        {"negative count", "C 4 0 0 1 0 1 1 0 1 H -3 0 0 1 0 1 1", "record 2: tag 'H' has a negative vertex count (-3)"},
        {"a NUL byte is shown escaped", std::string_view("C 4 0 0 1 0 1 1 0 1 \0 garbage", 29), "tag '\\x00'"},
        {"cut-off only record", "C 3 0 0 1 0 0", "record 1: 'C' record of 3 vertices: vertex 3 cannot be read"},
    };
    expect_refused(cases);
}

TEST_F(RegionFile, RefusesABorderWithoutInterior) {
    // Each case defeats a different simple test. On the slant, 0.1 * 0.9 and 0.3 * 0.3 may differ
    // by a rounding error in doubles, so comparing the area with exactly zero is not enough. The
    // bow-tie's cross products are 0, -1, 1 and 0, which sum to zero although its two halves have
    // area. In the last case 1e308 * 1e308 is beyond the largest double. Holes do not count
    // towards the border's vertices.
    const std::vector<RejectCase> cases{
        {"empty file", "", "the border has 0 vertices"},
        {"holes only", "H 3 0 0 1 0 0 1", "the border has 0 vertices"},
        {"two vertices", "C 2 0 0 1 1", "the border has 2 vertices"},
        {"collinear on a slant", "C 3 0 0 0.1 0.3 0.3 0.9", "encloses no area"},
        {"collinear on an axis", "C 4 0 0 1 0 2 0 3 0", "encloses no area"},
        {"edge walked there and back", "C 4 0 0 1 0 1 1 1 0", "encloses no area"},
        {"all vertices equal", "C 3 2 2 2 2 2 2", "encloses no area"},
        {"bow-tie whose halves cancel", "C 4 0 0 1 1 1 0 0 1", "its signed area cancels out"},
        {"coordinates whose area overflows", "C 3 0 0 1e308 0 1e308 1e308", "too large to compute with"},
    };
    expect_refused(cases);
}

// Editors on some systems start a file with a byte-order mark; it is no record.
TEST_F(RegionFile, ByteOrderMarkIsSkipped) {
    // The literal is split after the mark because C is a hexadecimal digit: written together,
    // \xBFC would be read as one escape too large for a char.
    EXPECT_EQ(load("\xEF\xBB\xBF"
                   "C 4 0 0 1 0 1 1 0 1")
                  .region.border()
                  .size(),
              4u);
}

// Something that is not a regular file is refused before it is opened: a
// FIFO would block the reader for ever.
TEST_F(RegionFile, PathThatIsNotARegularFileIsRefusedAtOnce) {
    const std::string fifo = data / "Pipe.txt";
    // A fatal assertion, since without the FIFO the read below would fail for another reason.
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
            // Reports the reader's message and lets the loop go on to the next case.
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
    // A directory that bears the name of a region file: the path exists but holds no text to read.
    // It must fail with the same exception type as the path that does not exist.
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
    // The border loses (2, 0), which lies on the straight edge from (0, 0) to (4, 0), and the
    // second (4, 4), so six vertices become four. The hole loses its repeated closing vertex and
    // keeps its direction and starting vertex.
    const LoadedRegion loaded = load("C 6 0 0 2 0 4 0 4 4 4 4 0 4 H 5 1 1 1 2 2 2 2 1 1 1");
    EXPECT_EQ(loaded.region.border(), (Polygon{{0, 0}, {4, 0}, {4, 4}, {0, 4}}));
    EXPECT_EQ(loaded.region.holes(), (std::vector<Polygon>{{{1, 1}, {1, 2}, {2, 2}, {2, 1}}}));
}

}  // namespace

}  // namespace polycover
