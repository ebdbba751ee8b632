/*
 * Exercises run_program from its argument list to its exit status, console text and result files.
 * The first fixture replaces the solver with a scripted one that returns a chosen radius at once
 * and notes what region it was given, so argument handling, reporting and file writing are tested
 * apart from the search. The second uses the library's solver on a unit square with a minimal
 * budget and feeds written placements back through the verify command. Both fixtures overwrite
 * their captured console text on each start, so a test has to check one start before making the
 * next.
 */
#include "app/program.h"

#include <filesystem>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/ogr_reading.h"
#include "scripted_cover.h"
#include "support/captured_output.h"
#include "support/files.h"

namespace polycover {

namespace {

using test_support::CapturedOutput;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

class Program : public ::testing::Test {
protected:
    // The inputs are built to fail in distinct ways. Line's three vertices lie on one diagonal and
    // enclose nothing; CutOff's hole announces four vertices but gives only three numbers; Around
    // contains the whole square, so forbidding it leaves no place for a centre. Strip crosses the
    // square from x 0.4 to 0.6 and leaves room on both sides. The empty "blocker" is a plain file
    // that cannot serve as a directory.
    Program() {
        write_file(data / "Square.txt", "C 4 0 0 1 0 1 1 0 1\n");
        write_file(data / "Line.txt", "C 3 0 0 1 1 2 2\n");
        write_file(data / "CutOff.txt", "C 4 0 0 1 0 1 1 0 1\nH 4 0.1 0.1 0.2\n");
        write_file(results / "blocker", "");
        write_file(data / "Around.wkt", "POLYGON((-1 -1, 2 -1, 2 2, -1 2, -1 -1))");
        write_file(data / "Strip.wkt", "POLYGON((0.4 -1, 0.6 -1, 0.6 2, 0.4 2, 0.4 -1))");
    }

    // Runs the program on `args` plus the scratch directories; the solver
    // counts its calls and leaves a fixed radius.
    int run(std::vector<std::string> args) {
        args.insert(args.end(), {"--data-dir", data.path().string(), "--results-dir", results_dir});
        CapturedOutput out(std::cout), err(std::cerr);
        // The script puts all n centres in the middle of the square and claims radius_left
        // whatever the geometry. The default 0.5 does not reach the corners, 0.7071 away, so a
        // test that verifies the placement has to set a true radius first.
        const int status = run_program(args, scripted_cover([this](const Region& region, RunContext&, int n) {
                                           ++solver_calls;
                                           border_seen = region.border().size();
                                           constrained_seen = region.constrained();
                                           siting_seen = region.has_siting_area();
                                           return Covering{std::vector<Point>(n, Point(0.5, 0.5)), radius_left};
                                       }));
        stdout_text = out.text();
        stderr_text = err.text();
        return status;
    }

    TempDir data, results;
    // Initialised from `results`, so it must stay declared after it. A test may point it elsewhere
    // before calling run().
    std::string results_dir = results.path().string();
    int solver_calls = 0;
    // The radius every run ends with; infinite: a run stopped before its
    // first covering.
    double radius_left = 0.5;
    std::size_t border_seen = 0;
    // Starts as true so that a test expecting false passes only if the solver was called and
    // stored the region's answer.
    bool constrained_seen = true;
    bool siting_seen = false;
    std::string stdout_text, stderr_text;
};

TEST_F(Program, RunsTheLoopOnTheLoadedRegionAndWritesTheResults) {
    // A single job keeps the console lines free of run marks, which the "RUN 0" check below
    // depends on.
    EXPECT_EQ(run({"Square", "3", "0", "--runs", "2", "--jobs", "1"}), kExitSuccess);
    EXPECT_EQ(solver_calls, 2);
    EXPECT_EQ(border_seen, 4U);
    EXPECT_FALSE(constrained_seen);
    EXPECT_THAT(stdout_text, StartsWith("RUN 0\n"));
    // Without a budget option the start says once how long it is planned to take.
    EXPECT_THAT(stderr_text, ::testing::MatchesRegex("polycover: no --total-time, --time-limit or --cycles given: 2 "
                                                     "runs of up to 59 min, 1 at a time, planned to take up to "
                                                     "1\\.967 h \\(until [-0-9: ]+\\); --total-time SECONDS .*\n"));
    EXPECT_EQ(read_file(results / "Square/3.txt"), "3   0.5\n0.5 0.5\n0.5 0.5\n0.5 0.5\n");
    // Both runs end at 0.5, so best, mean and worst agree and the deviation is 0. The time that
    // follows varies and is left out of the match.
    EXPECT_THAT(read_file(results / "Square/ResultSummary.txt"), StartsWith("3 0.5 0.5 0.5 0 "));
    // The console ends with the answer and where it went.
    EXPECT_THAT(stdout_text, ::testing::EndsWith("final R: 0.5\nbest R 0.5, mean 0.5, 2 runs; best placement " +
                                                 (results / "Square/3.txt") + "; maps " + (results / "Square/3.geojson") +
                                                 ", " + (results / "Square/3.html") + ", " +
                                                 (results / "Square/3.svg") + "\n"));
    run({"Square", "3", "0", "--runs", "1", "--total-time", "60"});
    EXPECT_EQ(stderr_text, "") << "a budget needs no plan";
}

// A free and a constrained start of one instance keep their own best file,
// maps, run files and log, and the summary's last field tells their lines apart.
TEST_F(Program, FreeAndConstrainedStartsOfOneInstanceKeepBothBestFiles) {
    // The two starts get different radii so that each file shows which start wrote it; were the
    // best file shared, the second start would leave 0.5 where 0.75 is expected.
    radius_left = 0.75;
    EXPECT_EQ(run({"Square", "3", "0", "--runs", "1", "--cycles", "0"}), kExitSuccess);
    radius_left = 0.5;
    EXPECT_EQ(run({"Square", "3", "1", "--runs", "1", "--cycles", "0"}), kExitSuccess);
    EXPECT_THAT(read_file(results / "Square/3.txt"), StartsWith("3   0.75\n"));
    EXPECT_THAT(read_file(results / "Square/3-constrained.txt"), StartsWith("3   0.5\n"));
    for (const char* name : {"3.geojson", "3.svg", "3.html", "3-constrained.geojson", "3-constrained.svg",
                             "3-constrained.html", "3/log.txt", "3-constrained/log.txt"}) {
        EXPECT_TRUE(std::filesystem::exists(results / ("Square/" + std::string(name)))) << name;
    }
    const std::string summary = read_file(results / "Square/ResultSummary.txt");
    // The second start adds its line below the first and keeps it. Only the final 0 or 1 marks
    // which line is the constrained one.
    EXPECT_THAT(summary, ::testing::MatchesRegex("3 0.75 0.75 0.75 0 [0-9.e-]+ 0\n3 0.5 0.5 0.5 0 [0-9.e-]+ 1\n"));
    EXPECT_THAT(stdout_text, HasSubstr("best placement " + (results / "Square/3-constrained.txt")));
}

// A GIS user's format beside the best file: a shapefile per layer, in the
// replaced set, with the centre where the placement has it.
TEST_F(Program, WritesTheBestPlacementAlsoInTheFormatAsked) {
    // Half the diagonal of the unit square, the exact distance from its middle to a corner, so the
    // scripted placement really covers and passes verify below.
    radius_left = 0.70710678118654757;
    EXPECT_EQ(run({"Square", "1", "0", "--runs", "1", "--cycles", "0", "--output-format", "ESRI Shapefile"}), kExitSuccess);
    EXPECT_EQ(stderr_text, "");
    const Placement written = read_placement(results / "Square/1.txt");
    EXPECT_TRUE(verify({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {}}, written.centres, written.radius).covers);
    // Three layers with four files each: a shapefile spreads geometry, index, attributes and
    // projection over separate files.
    for (const char* layer : {"region", "centres", "circles"}) {
        for (const char* extension : {".shp", ".shx", ".dbf", ".prj"}) {
            EXPECT_TRUE(std::filesystem::exists(results / ("Square/1-" + std::string(layer) + extension)))
                << layer << extension;
        }
    }
    // Reading the layer back shows that the file is usable and not merely present, and that the
    // centre kept its coordinates.
    const std::vector<test_support::ReadLayer> centres = test_support::read_layers(results / "Square/1-centres.shp");
    ASSERT_EQ(centres.size(), 1u);
    ASSERT_EQ(centres[0].features.size(), 1u);
    EXPECT_EQ(centres[0].features[0].wkt, "POINT (0.5 0.5)");
}

// Parallel runs mark each console line with their run; the lines arrive whole.
TEST_F(Program, ParallelRunsMarkTheirLines) {
    EXPECT_EQ(run({"Square", "3", "0", "--runs", "6", "--jobs", "3"}), kExitSuccess);
    EXPECT_EQ(solver_calls, 6);
    std::istringstream lines(stdout_text);
    int count = 0;
    // The count is raised in the loop header, so the summary line skipped by `continue` is counted
    // too.
    for (std::string line; std::getline(lines, line); ++count) {
        if (line.starts_with("best R ")) continue;  // the closing summary
        // The whole line has to match one of the four forms, so output of two runs mixed within a
        // line would fail here.
        EXPECT_THAT(line, ::testing::MatchesRegex("\\[run [0-5]\\] (RUN [0-5]|seed: [0-9]+|[0-9.]+ ms|final R: 0.5)"));
    }
    // Each of the six runs prints four lines, its number, seed, time and final radius, and the
    // summary adds one: 25.
    EXPECT_EQ(count, 6 * 4 + 1);
}

// One start that must be refused. The text for stderr need only occur somewhere in it, while
// stdout is compared whole, so an empty string there demands that nothing was printed.
struct FailureCase {
    const char* name;
    std::vector<std::string> args;
    bool results_blocked;  // a plain file stands where the results directory goes
    int status;
    const char* stderr_part;
    const char* stdout_text;
};

TEST_F(Program, StopsBeforeAnyRunWithAStatusAndAReason) {
    // Two statuses are told apart: kExitUsage for arguments that are wrong in themselves, and
    // kExitSetupFailure for well-formed ones whose files, zones, directory or format turn out
    // unusable. The missing region file is the one case that also prints to stdout.
    const std::vector<FailureCase> cases{
        {"missing region file", {"Absent", "3", "1"}, false, kExitSetupFailure, "Absent.txt", "ERROR\n"},
        {"border without area", {"Line", "3", "1"}, false, kExitSetupFailure, "encloses no area", ""},
        {"record cut off", {"CutOff", "1", "1"}, false, kExitSetupFailure, "CutOff.txt: record 2: 'H' record", ""},
        {"results directory unusable",
         {"Square", "3", "1"},
         true,
         kExitSetupFailure,
         "cannot create results directory",
         ""},
        {"usage error", {"Square", "three", "1"}, false, kExitUsage, "usage: polycover REGION N FLAG", ""},
        {"jobs zero", {"Square", "3", "1", "--jobs", "0"}, false, kExitUsage, "--jobs must be at least 1", ""},
        {"jobs negative", {"Square", "3", "1", "--jobs", "-1"}, false, kExitUsage, "--jobs must be", ""},
        {"jobs not a number", {"Square", "3", "1", "--jobs", "all"}, false, kExitUsage, "--jobs must be", ""},
        {"jobs not finite", {"Square", "3", "1", "--jobs=inf"}, false, kExitUsage, "--jobs must be", ""},
        {"total time zero", {"Square", "3", "1", "--total-time", "0"}, false, kExitUsage, "--total-time must be", ""},
        {"total time negative", {"Square", "3", "1", "--total-time=-1"}, false, kExitUsage, "--total-time must be", ""},
        {"total time not a number", {"Square", "3", "1", "--total-time", "x"}, false, kExitUsage, "--total-time", ""},
        {"total time not finite", {"Square", "3", "1", "--total-time", "inf"}, false, kExitUsage, "--total-time", ""},
        {"output format GDAL cannot write",
         {"Square", "3", "1", "--output-format", "Nope"},
         false,
         kExitSetupFailure,
         "output format Nope: GDAL has no driver of that name",
         ""},
        {"siting zone unreadable",
         {"Square", "3", "1", "--sites-in", data / "Absent.wkt"},
         false,
         kExitSetupFailure,
         "siting zone: ",
         ""},
        {"no room for a centre",
         {"Square", "3", "1", "--sites-outside", data / "Around.wkt"},
         false,
         kExitSetupFailure,
         "sites: the siting area is empty",
         ""},
        {"siting zone not named", {"Square", "3", "1", "--sites-in="}, false, kExitUsage, "--sites-in must name", ""},
        {"region outside the data directory",
         {"../Square", "3", "1"},
         false,
         kExitUsage,
         "REGION must be a plain name",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set afresh for each case, since a blocked case would otherwise leave the blocker in
        // place for those after it.
        results_dir = c.results_blocked ? results / "blocker" : results.path().string();
        EXPECT_EQ(run(c.args), c.status);
        EXPECT_THAT(stderr_text, HasSubstr(c.stderr_part));
        EXPECT_EQ(stdout_text, c.stdout_text);
    }
    // Checked once after the loop: the counter adds up over all cases, so zero proves that none of
    // them reached the solver.
    EXPECT_EQ(solver_calls, 0);
}

// Runs that all end before their first covering leave nothing to show: the
// start says so and fails, writes no best file and no summary line of
// infinities, and its JSON document holds no radius.
TEST_F(Program, RunsWithoutACoveringEndTheStartWithAMessageAndStatusOne) {
    // An infinite radius is how the scripted solver says that a run ended without a covering.
    radius_left = std::numeric_limits<double>::infinity();
    const TempDir json_dir;
    const std::string json = json_dir / "start.json";
    EXPECT_EQ(run({"Square", "3", "1", "--runs", "2", "--json", json}), kExitSetupFailure);
    // The first run's lack of a result does not stop the start; the second run is still made.
    EXPECT_EQ(solver_calls, 2);
    EXPECT_THAT(stderr_text, HasSubstr("polycover: no run found a covering placement"));
    EXPECT_FALSE(std::filesystem::exists(results / "Square/3-constrained.txt"));
    EXPECT_THAT(stdout_text, Not(HasSubstr("best R"))) << "no answer to sum up";
    EXPECT_FALSE(std::filesystem::exists(results / "Square/ResultSummary.txt"));
    const nlohmann::json document = nlohmann::json::parse(read_file(json));
    EXPECT_EQ(document["runs_performed"], 2);
    // JSON has no number for infinity, so the figures are null, while the count of runs and the
    // exit status are still recorded.
    for (const char* figure : {"best", "mean", "worst", "sigma"}) EXPECT_TRUE(document[figure].is_null()) << figure;
    EXPECT_EQ(document["exit_status"], kExitSetupFailure);
}

// A forbidden zone constrains the centres even under FLAG 0.
TEST_F(Program, SitingZonesReachTheSolverAsTheSitingArea) {
    // The start without a zone comes first as the baseline: both flags must be false before the
    // zone alone turns them true in the next start.
    EXPECT_EQ(run({"Square", "2", "0", "--runs", "1"}), kExitSuccess);
    EXPECT_FALSE(constrained_seen);
    EXPECT_FALSE(siting_seen);
    // FLAG is still 0. The scripted centres at (0.5, 0.5) lie inside the forbidden strip, which
    // does not matter here because only the region handed to the solver is examined.
    EXPECT_EQ(run({"Square", "2", "0", "--runs", "1", "--sites-outside", data / "Strip.wkt"}), kExitSuccess);
    EXPECT_TRUE(constrained_seen);
    EXPECT_TRUE(siting_seen);
}

TEST_F(Program, HelpAndVersionGoToStdout) {
    // run() still appends its directory options, so this also shows that help is answered without
    // a REGION, N or FLAG.
    EXPECT_EQ(run({"--help"}), kExitSuccess);
    EXPECT_THAT(stdout_text, StartsWith("usage: polycover REGION N FLAG"));
    EXPECT_THAT(stdout_text, HasSubstr("--results-dir"));
    EXPECT_EQ(run({"--version"}), kExitSuccess);
    EXPECT_EQ(stdout_text, std::string("polycover ") + POLYCOVER_VERSION + "\n");
    EXPECT_EQ(stderr_text, "");
}

// The program with the real solver, on a unit square, at the smallest budgets.
class PlannerCommands : public ::testing::Test {
protected:
    PlannerCommands() { write_file(dir / "Square.txt", "C 4 0 0 1 0 1 1 0 1\n"); }

    // Seed, single run and single cycle keep a real search short and repeatable. They follow the
    // test's own arguments, so a subcommand remains in first place.
    int run(std::vector<std::string> args) {
        args.insert(args.end(),
                    {"--runs", "1", "--cycles", "1", "--seed", "1", "--quiet", "--results-dir", dir / "out"});
        CapturedOutput out(std::cout), err(std::cerr);
        const int status = run_program(args, library_cover());
        stdout_text = out.text();
        stderr_text = err.text();
        return status;
    }

    // Returns the verify command's status, 0 when the placement covers. Its stdout is swallowed
    // without touching stdout_text, so the text of the start before it can still be checked;
    // stderr is not captured.
    int verify(const std::string& placement) {
        CapturedOutput out(std::cout);
        return run_program({"verify", dir / "Square.txt", placement}, library_cover());
    }

    TempDir dir;
    std::string stdout_text, stderr_text;
};

TEST_F(PlannerCommands, FixedSitesAloneAreMeasuredAndMarked) {
    write_file(dir / "sites.wkt", "MULTIPOINT ((0.25 0.25), (0.75 0.25), (0.25 0.75), (0.75 0.75))");
    // N counts the circles to be placed in addition to the fixed ones, so 0 asks only for the
    // radius the four sites reach by themselves.
    ASSERT_EQ(run({dir / "Square.txt", "0", "0", "--fixed", dir / "sites.wkt"}), kExitSuccess) << stderr_text;
    EXPECT_EQ(read_file(dir / "out/Square/0.txt"),
              "4   0.353553390593279\n0.25 0.25 fixed\n0.75 0.25 fixed\n0.25 0.75 fixed\n0.75 0.75 fixed\n");
    EXPECT_EQ(verify(dir / "out/Square/0.txt"), 0);
    // A site file that is no list of points ends the start before any run.
    write_file(dir / "area.wkt", "POLYGON ((0 0, 1 0, 1 1, 0 0))");
    // The zone formats allow a polygon, but sites have to be points, and the message must name
    // both the file and the kind of geometry it holds.
    EXPECT_EQ(run({dir / "Square.txt", "2", "0", "--fixed", dir / "area.wkt"}), kExitSetupFailure);
    EXPECT_THAT(stderr_text, HasSubstr("site file " + (dir / "area.wkt") + ": holds a Polygon"));
}

TEST_F(PlannerCommands, FewestPrintsTheCountAndWritesItsStartsFiles) {
    // Four circles on a two by two grid reach 0.35355, just within the asked 0.36, so the answer
    // leaves little slack for the small search budget.
    ASSERT_EQ(run({"fewest", dir / "Square.txt", "--radius", "0.36", "--json", dir / "fewest.json"}), kExitSuccess)
        << stderr_text;
    EXPECT_THAT(stdout_text, HasSubstr("fewest circles: 4 (radius 0.35355339059"));
    EXPECT_THAT(stdout_text, HasSubstr("3 circles: best radius"));
    const nlohmann::json document = nlohmann::json::parse(read_file(dir / "fewest.json"));
    EXPECT_EQ(document["n"], 4);
    // The "start" part describes the search that produced the answer and must carry the same count
    // as the top level.
    EXPECT_EQ(document["start"]["n"], 4);
    EXPECT_GT(document["fewer_radius"].get<double>(), 0.36);
    EXPECT_EQ(verify(dir / "out/Square/4.txt"), 0);
    // The bound is area alone: 1 divided by pi times 1e-18 is about 3.2e17 circles, well beyond
    // the limit of 1000000 in the message.
    EXPECT_EQ(run({"fewest", dir / "Square.txt", "--radius", "1e-9"}), kExitSetupFailure);
    EXPECT_THAT(stderr_text, HasSubstr("by the region's area alone, more than 1000000"));
}

}  // namespace

}  // namespace polycover
