/*
 * Drives whole commands through run_program with the library's own solver and judges them by exit
 * status, console text and the files left in a scratch directory. Each command works on a unit
 * square with one seeded run of one cycle, and placements it writes are fed back through the
 * verify command. The fixture keeps the console text of the latest planning command only, so it
 * has to be checked before the next one runs.
 */
#include <iostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/program.h"
#include "support/captured_output.h"
#include "support/files.h"

namespace polycover {

namespace {

using test_support::CapturedOutput;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;
using ::testing::HasSubstr;

// The program with the real solver, on a unit square, at the smallest budgets.
class PlannerCommands : public ::testing::Test {
protected:
    PlannerCommands() { write_file(dir / "Square.txt", "C 4 0 0 1 0 1 1 0 1\n"); }

    // The budget options are appended, so a subcommand such as "fewest" stays the first word.
    int run(std::vector<std::string> args) {
        args.insert(args.end(),
                    {"--runs", "1", "--cycles", "1", "--seed", "1", "--quiet", "--results-dir", dir / "out"});
        CapturedOutput out(std::cout), err(std::cerr);
        const int status = run_program(args, library_cover());
        stdout_text = out.text();
        stderr_text = err.text();
        return status;
    }

    int verify(const std::string& placement) {
        CapturedOutput out(std::cout);
        return run_program({"verify", dir / "Square.txt", placement}, library_cover());
    }

    TempDir dir;
    std::string stdout_text, stderr_text;
};

TEST_F(PlannerCommands, FixedSitesAloneAreMeasuredAndMarked) {
    write_file(dir / "sites.wkt", "MULTIPOINT ((0.25 0.25), (0.75 0.25), (0.25 0.75), (0.75 0.75))");
    ASSERT_EQ(run({dir / "Square.txt", "0", "0", "--fixed", dir / "sites.wkt"}), kExitSuccess) << stderr_text;
    // N is 0, yet the file counts the four fixed sites. A corner of the square is farthest from
    // its nearest site: 0.25 times the square root of 2 is 0.35355.
    EXPECT_EQ(read_file(dir / "out/Square/0.txt"),
              "4   0.353553390593279\n0.25 0.25 fixed\n0.75 0.25 fixed\n0.25 0.75 fixed\n0.75 0.75 fixed\n");
    EXPECT_EQ(verify(dir / "out/Square/0.txt"), 0);
    // A site file that is no list of points ends the start before any run.
    write_file(dir / "area.wkt", "POLYGON ((0 0, 1 0, 1 1, 0 0))");
    EXPECT_EQ(run({dir / "Square.txt", "2", "0", "--fixed", dir / "area.wkt"}), kExitSetupFailure);
    EXPECT_THAT(stderr_text, HasSubstr("site file " + (dir / "area.wkt") + ": holds a Polygon"));
}

TEST_F(PlannerCommands, FewestPrintsTheCountAndWritesItsStartsFiles) {
    ASSERT_EQ(run({"fewest", dir / "Square.txt", "--radius", "0.36", "--json", dir / "fewest.json"}), kExitSuccess)
        << stderr_text;
    EXPECT_THAT(stdout_text, HasSubstr("fewest circles: 4 (radius 0.35355339059"));
    EXPECT_THAT(stdout_text, HasSubstr("3 circles: best radius"));
    const nlohmann::json document = nlohmann::json::parse(read_file(dir / "fewest.json"));
    EXPECT_EQ(document["n"], 4);
    EXPECT_EQ(document["start"]["n"], 4);
    // Three circles must miss the asked 0.36, which is what makes four the fewest.
    EXPECT_GT(document["fewer_radius"].get<double>(), 0.36);
    EXPECT_EQ(verify(dir / "out/Square/4.txt"), 0);
    // A circle of radius 1e-9 covers about 3.1e-18 of the unit area, so far more than a million
    // would be needed and the command refuses.
    EXPECT_EQ(run({"fewest", dir / "Square.txt", "--radius", "1e-9"}), kExitSetupFailure);
    EXPECT_THAT(stderr_text, HasSubstr("by the region's area alone, more than 1000000"));
}

}  // namespace

}  // namespace polycover
