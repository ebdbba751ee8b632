/*
 * Feeds placement text to parse_placement and files on disk to read_placement_file, and checks the
 * radius, centres and count of fixed sites that come back. Malformed text goes through a
 * parameterised table that pairs each input with a fragment of the PlacementFormatError message it
 * must raise. The last test builds its own files in a temporary directory and needs POSIX mkfifo.
 */
#include "certify/placement_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/files.h"

namespace polycover {

namespace {

using ::testing::HasSubstr;

// One format opens with Time: and R: lines, the other with a count and a radius. The blank line
// between the first pair of centres must be skipped, not read as a truncated centre.
TEST(PlacementFile, ReadsBothResultFormats) {
    const PlacementFile run = parse_placement("Time: 1.5\nR: 0.35\n0.25 0.5\n\n0.75 0.5\n");
    EXPECT_EQ(run.claimed_radius, 0.35);
    EXPECT_EQ(run.centres, (std::vector<Point>{{0.25, 0.5}, {0.75, 0.5}}));
    const PlacementFile best = parse_placement("2   0.353553390593274\n0.25 0.5\n0.75 0.5\n");
    // Exact equality holds only if the parser rounds the decimal text to the same double as the
    // compiler does for the literal.
    EXPECT_EQ(best.claimed_radius, 0.353553390593274);
    EXPECT_EQ(best.centres, run.centres);
    EXPECT_EQ(best.fixed, 0u);
}

TEST(PlacementFile, CountsTheLeadingFixedSites) {
    const PlacementFile run = parse_placement("Time: 1\nR: 0.4\n0 0 fixed\n1e-300 0.3 fixed\n0.5 0.5\n");
    // Fixed sites stay in centres, and fixed gives the length of their prefix: here the first two
    // of three. The coordinate 1e-300 must survive as it is, not become zero.
    EXPECT_EQ(run.fixed, 2u);
    EXPECT_EQ(run.centres, (std::vector<Point>{{0, 0}, {1e-300, 0.3}, {0.5, 0.5}}));
    const PlacementFile best = parse_placement("1   0.7\n0.5 0.5 fixed\n");
    EXPECT_EQ(best.fixed, 1u);
}

struct Malformed {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // characters googletest accepts there.
    const char* name;
    const char* text;
    const char* message;
};

class MalformedPlacements : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedPlacements, AreRefusedWithTheirFault) {
    try {
        parse_placement(GetParam().text);
        // FAIL records the failure and returns. An exception of another type passes the handler
        // below and fails the test too.
        FAIL() << "accepted";
    } catch (const PlacementFormatError& error) {
        EXPECT_THAT(error.what(), HasSubstr(GetParam().message));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MalformedPlacements,
    ::testing::Values(Malformed{"Empty", "", "empty"}, Malformed{"OnlyBlanks", " \n\n \t\n", "empty"},
                      Malformed{"RunFileWithoutRadius", "Time: 3\n", "R: radius"},
                      Malformed{"RunFileWithoutCentres", "Time: 3\nR: 0.5\n", "no centres"},
                      Malformed{"BestWithoutCentres", "2 0.5\n", "no centres"},
                      Malformed{"TruncatedCentre", "1 0.5\n0.25\n", "line 2: a centre needs two"},
                      Malformed{"TruncatedRunFile", "Time: 3\nR: 0.5\n0.1 0.2\n0.3", "line 4"},
                      Malformed{"CountAbove", "3 0.5\n0.1 0.2\n0.3 0.4\n", "announces 3 centres but lists 2"},
                      Malformed{"CountBelow", "1 0.5\n0.1 0.2\n0.3 0.4\n", "announces 1 centres but lists 2"},
                      Malformed{"CountNotANumber", "two 0.5\n0.1 0.2\n", "not a positive count"},
                      Malformed{"CountZero", "0 0.5\n", "not a positive count"},
                      Malformed{"NonNumericCoordinate", "1 0.5\n0.1 abc\n", "'abc' is not a number"},
                      Malformed{"TrailingGarbage", "1 0.5\n0.1 0.2x\n", "'0.2x' is not a number"},
                      Malformed{"NaNCoordinate", "1 0.5\nnan 0.2\n", "not a finite number"},
                      Malformed{"InfiniteRadius", "Time: 1\nR: inf\n0 0\n", "not a finite number"},
                      Malformed{"OverflowingCoordinate", "1 0.5\n1e999 0\n", "not a finite number"},
                      Malformed{"NegativeRadius", "1 -0.5\n0 0\n", "negative"},
                      Malformed{"ThreeWordsOnACentre", "1 0.5\n0.1 0.2 0.3\n", "two coordinates"},
                      Malformed{"FixedAfterANewCentre", "2 0.5\n0.1 0.2\n0.3 0.4 fixed\n",
                                "line 3: a fixed site must come"},
                      Malformed{"FourWordsOnAFixedSite", "1 0.5\n0.1 0.2 fixed x\n", "two coordinates"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlacementFile, NamesAFileThatCannotBeOpened) {
    EXPECT_THROW(read_placement_file("/nonexistent/placement.txt"), PlacementFormatError);
}

// A byte-order mark is read past, as in region files; a FIFO would block the
// reader for ever and a directory reads as an empty file, so both are
// refused as what they are before anything opens them.
TEST(PlacementFile, SkipsAByteOrderMarkAndRefusesWhatIsNoRegularFile) {
    const test_support::TempDir dir;
    // The literal is split after the mark because a hex escape takes in every hex digit that
    // follows: joined, \xBF would swallow the 1 of the count.
    test_support::write_file(dir / "bom.txt",
                             "\xEF\xBB\xBF"
                             "1 0.5\n0.25 0.25\n");
    EXPECT_EQ(read_placement_file(dir / "bom.txt").centres, (std::vector<Point>{{0.25, 0.25}}));
    const std::string fifo = dir / "fifo.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, dir.path().string()}) {
        SCOPED_TRACE(path);
        try {
            read_placement_file(path);
            // Unlike FAIL, this does not return, so the directory is still tried after the FIFO
            // was accepted.
            ADD_FAILURE() << "accepted";
        } catch (const PlacementFormatError& error) {
            EXPECT_THAT(error.what(), HasSubstr(path + ": it is not a regular file"));
        }
    }
}

}  // namespace

}  // namespace polycover
