// The final refinement and the covering certificate on the unit square, for
// placements read from run or best-placement files given as FLAG:PATH
// arguments (FLAG 0 or 1, the constraint), or, without any, for staggered
// lattices of 300 and 1000 centres. Per placement: one certificate
// (certify), the first steps of a refinement (refine_steps, the counter
// seconds_per_step), and the whole refinement (refine, with the radius it
// reaches and its gain relative to the start's) unless --no-full is given,
// for the sizes where it runs long.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "certify/covering_certificate.h"
#include "certify/placement_file.h"
#include "problem/region.h"
#include "search/refinement.h"

namespace polycover {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTimedSteps = 5;

const Polygon kUnitSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};

struct Case {
    std::vector<Point> centres;
    bool constrained;
};

// Rows of centres, every other one shifted by half a spacing, each centre
// jittered by a tenth of a spacing, about n of them.
std::vector<Point> staggered_lattice(int n) {
    const int rows = static_cast<int>(std::lround(std::sqrt(n * 2 / std::sqrt(3.0))));
    const int columns = (n + rows - 1) / rows;
    std::mt19937_64 random(static_cast<std::uint64_t>(n));
    std::uniform_real_distribution<double> jitter(-0.1, 0.1);
    std::vector<Point> centres;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns && static_cast<int>(centres.size()) < n; ++column) {
            const double x = (column + (row % 2 == 0 ? 0.25 : 0.75) + jitter(random)) / columns;
            const double y = (row + 0.5 + jitter(random)) / rows;
            centres.emplace_back(x, y);
        }
    }
    return centres;
}

void certify(benchmark::State& state, const Case& c) {
    const Region square(kUnitSquare, {}, c.constrained);
    CoveringCertifier certifier(square);
    double radius = 0.0;
    for (auto _ : state) radius = certifier.certify(c.centres).radius;
    state.counters["radius"] = radius;
}

void refine_steps(benchmark::State& state, const Case& c) {
    const Region square(kUnitSquare, {}, c.constrained);
    double per_step = 0.0;
    for (auto _ : state) {
        int asked = 0;
        const Clock::time_point start = Clock::now();
        refine_placement(square, c.centres, [&asked] { return ++asked > kTimedSteps; });
        per_step = std::chrono::duration<double>(Clock::now() - start).count() / (asked - 1);
    }
    state.counters["seconds_per_step"] = per_step;
}

void refine(benchmark::State& state, const Case& c) {
    const Region square(kUnitSquare, {}, c.constrained);
    const double start = CoveringCertifier(square).certify(c.centres).radius;
    double radius = 0.0;
    int steps = 0;
    for (auto _ : state) {
        steps = 0;
        const std::optional<Covering> refined = refine_placement(square, c.centres, [&steps] {
            ++steps;
            return false;
        });
        radius = refined ? refined->radius : start;
    }
    state.counters["radius"] = radius;
    state.counters["relative_gain"] = (start - radius) / start;
    state.counters["steps"] = steps;
}

void register_case(const std::string& name, const Case& c, bool full) {
    const std::string suffix = name + "/n:" + std::to_string(c.centres.size()) + "/flag:" + (c.constrained ? "1" : "0");
    benchmark::RegisterBenchmark(("certify/" + suffix).c_str(), certify, c)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("refine_steps/" + suffix).c_str(), refine_steps, c)
        ->Unit(benchmark::kSecond)
        ->Iterations(1);
    if (full) {
        benchmark::RegisterBenchmark(("refine/" + suffix).c_str(), refine, c)->Unit(benchmark::kSecond)->Iterations(1);
    }
}

}  // namespace

}  // namespace polycover

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bool full = true;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--no-full") {
            full = false;
        } else {
            files.push_back(argument);
        }
    }
    if (files.empty()) {
        for (const int n : {300, 1000}) {
            for (const bool constrained : {false, true}) {
                polycover::register_case("lattice", {polycover::staggered_lattice(n), constrained}, full);
            }
        }
    }
    for (const std::string& file : files) {
        const std::size_t colon = file.find(':');
        if (colon == std::string::npos) {
            std::fprintf(stderr, "expected FLAG:PATH, got %s\n", file.c_str());
            return 2;
        }
        const bool constrained = file.substr(0, colon) != "0";
        const std::string path = file.substr(colon + 1);
        polycover::register_case(path.substr(path.find_last_of('/') + 1),
                                 {polycover::read_placement_file(path).centres, constrained}, full);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
