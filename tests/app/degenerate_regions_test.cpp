// Degenerate, hostile but valid regions, run as a user would with a hard
// budget, with and without the constraint flag: each start ends within a
// second of its budget with a best placement that `verify` accepts (with
// --constraint under the flag), and a console of a few lines a second.

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "support/files.h"

namespace polycover {

namespace {

using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

constexpr double kBudgetSeconds = 1.0;
// How far past its budget a start may end: reading, validation, the phase
// that saw the budget run out and the closing certificate all count. The
// sanitizer build needs no more: its starts end within a quarter second of
// the budget too.
constexpr double kOverrunSeconds = 1.0;
// Console lines of a start beyond the few of its beginning and end
// ("RUN", "seed: ", "initial R = ", "Raw R: ", times, "final R: "), per
// second of the run.
constexpr int kFixedLines = 12;
constexpr int kLinesPerSecond = 4;

struct Degenerate {
    std::string name;
    std::string region;
};

void PrintTo(const Degenerate& region, std::ostream* out) { *out << region.name; }

std::string ring(const char* tag, const std::vector<std::pair<double, double>>& points) {
    std::ostringstream out;
    out.precision(17);
    out << tag << " " << points.size();
    for (const auto& [x, y] : points) out << "  " << x << " " << y;
    return out.str() + "\n";
}

// A wavy closed curve of 5000 vertices, none of them redundant.
std::string wavy_border() {
    std::vector<std::pair<double, double>> points;
    const int n = 5000;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * M_PI * i / n;
        const double r = 1 + 0.3 * std::sin(7 * t) + 0.05 * std::sin(131 * t);
        points.emplace_back(r * std::cos(t), r * std::sin(t));
    }
    return ring("C", points);
}

// The unit square with a 20 x 20 grid of small square holes.
std::string perforated_square() {
    std::string text = ring("C", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    const int k = 20;
    const double w = 0.4 / k;
    for (int i = 0; i < k; ++i) {
        for (int j = 0; j < k; ++j) {
            const double x = (i + 0.3) / k, y = (j + 0.3) / k;
            text += ring("H", {{x, y}, {x + w, y}, {x + w, y + w}, {x, y + w}});
        }
    }
    return text;
}

// The unit square with 1000 vertices a side, at multiples of 1/1000: in
// binary most are a rounding off their side, so they stay vertices of a
// border of long, nearly straight runs.
std::string square_of_collinear_runs() {
    std::vector<std::pair<double, double>> points;
    const int m = 1000;
    for (int i = 0; i < m; ++i) points.emplace_back(i / double(m), 0);
    for (int i = 0; i < m; ++i) points.emplace_back(1, i / double(m));
    for (int i = 0; i < m; ++i) points.emplace_back(1 - i / double(m), 1);
    for (int i = 0; i < m; ++i) points.emplace_back(0, 1 - i / double(m));
    return ring("C", points);
}

std::vector<Degenerate> degenerate_regions() {
    return {
        {"SliverOfHeight1e9", "C 3  0 0  1 0  0.5 1e-9"},
        {"SliverOfHeight1e6", "C 3  0 0  1 0  0.5 1e-6"},
        {"Spike", "C 5  0 0  1 0  1 1  0.5 1  0.5 0.001"},
        {"Hole1e9FromTheBorder", "C 4  0 0  1 0  1 1  0 1  H 4  0.2 1e-9  0.8 1e-9  0.8 0.5  0.2 0.5"},
        {"NearlyTouchingHoles",
         "C 4  0 0  1 0  1 1  0 1  H 4  0.1 0.1  0.5 0.1  0.5 0.9  0.1 0.9  "
         "H 4  0.500000001 0.1  0.9 0.1  0.9 0.9  0.500000001 0.9"},
        {"BorderOf5000Vertices", wavy_border()},
        {"FourHundredHoles", perforated_square()},
        {"LongCollinearRuns", square_of_collinear_runs()},
    };
}

int run(const std::string& command) {
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::size_t count_lines(const std::string& text) {
    std::size_t lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

class DegenerateRegions : public ::testing::TestWithParam<std::tuple<Degenerate, int>> {};

TEST_P(DegenerateRegions, EndAtTheBudgetWithACoveringVerifyAccepts) {
    const auto& [region, flag] = GetParam();
    TempDir dir;
    write_file(dir / "region.txt", region.region);
    const auto start = std::chrono::steady_clock::now();
    const int status = run("cd '" + dir.path().string() + "' && '" POLYCOVER_EXECUTABLE "' region.txt 4 " +
                           std::to_string(flag) + " --runs 1 --total-time " + std::to_string(kBudgetSeconds) +
                           " --results-dir results >out.txt 2>err.txt </dev/null");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(status, 0) << read_file(dir / "err.txt");
    EXPECT_LT(seconds, kBudgetSeconds + kOverrunSeconds);
    const std::string best = flag != 0 ? "results/region/4-constrained.txt" : "results/region/4.txt";
    ASSERT_TRUE(std::filesystem::exists(dir / best));
    EXPECT_EQ(
        run("cd '" + dir.path().string() + "' && '" POLYCOVER_EXECUTABLE "' verify region.txt " + best +
            (flag != 0 ? " --constraint" : "") + " >verify.txt 2>&1"),
        0)
        << read_file(dir / "verify.txt");
    const std::string console = read_file(dir / "out.txt") + read_file(dir / "err.txt");
    EXPECT_LE(count_lines(console), kFixedLines + kLinesPerSecond * std::ceil(seconds)) << console;
}

std::string name_of(const ::testing::TestParamInfo<std::tuple<Degenerate, int>>& info) {
    return std::get<0>(info.param).name + (std::get<1>(info.param) != 0 ? "Constrained" : "");
}

INSTANTIATE_TEST_SUITE_P(Rows, DegenerateRegions,
                         ::testing::Combine(::testing::ValuesIn(degenerate_regions()), ::testing::Values(0, 1)),
                         name_of);

}  // namespace

}  // namespace polycover
