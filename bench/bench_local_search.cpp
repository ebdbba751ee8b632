// One iteration of the Voronoi-circle local search (diagram of the centres,
// cells clipped to the region, one covering circle per cell) on the unit
// square and on the square with one square hole, for n = 10 ... 300 centres,
// with and without the constraint flag. Besides the time per iteration, the
// counters diagram_share, clip_share and circles_share give the part of an
// iteration spent in each stage, measured in the same run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "circles/cmcc.h"
#include "circles/mcc.h"
#include "clipping/clip.h"
#include "problem/region.h"
#include "problem/state.h"
#include "search/voronoi_iteration.h"
#include "voronoi/generate_diagram.h"

namespace polycover {

namespace {

using Clock = std::chrono::steady_clock;

const Polygon kUnitSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const std::vector<Polygon> kOneHole{{{0.4, 0.4}, {0.6, 0.4}, {0.6, 0.6}, {0.4, 0.6}}};

// Region 0 is the unit square, region 1 the square with one hole.
void install_region(int region, bool constraint) {
    border = kUnitSquare;
    holes = region == 0 ? std::vector<Polygon>{} : kOneHole;
    x_min = y_min = 0;
    x_max = y_max = 1;
    CONSTRAINT = constraint;
}

// A settled placement, computed once per case: the iteration measured is
// then one of the last of a local search, where most of its time goes.
const std::vector<Point>& placement(int region, int n, bool constraint) {
    static std::map<std::tuple<int, int, bool>, std::vector<Point>> cache;
    const auto key = std::make_tuple(region, n, constraint);
    auto it = cache.find(key);
    if (it == cache.end()) {
        SEED = 777 + static_cast<std::uint64_t>(1000 * region + n);
        SEED_COUNTER = 0;
        it = cache.emplace(key, local_search(generate_points(n)).first).first;
    }
    return it->second;
}

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_LocalSearchIteration(benchmark::State& state) {
    const int region = static_cast<int>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    const bool constraint = state.range(2) != 0;
    install_region(region, constraint);
    const std::vector<Point>& points = placement(region, n, constraint);

    double diagram = 0.0, clipping = 0.0, circles = 0.0;
    for (auto _ : state) {
        auto start = Clock::now();
        std::vector<Polygon> cells = generate_diagram(points).result();
        diagram += seconds_since(start);

        start = Clock::now();
        const std::vector<std::vector<Point>> clipped = Clip(cells, border, holes).clip();
        clipping += seconds_since(start);

        start = Clock::now();
        double radius = 0.0;
        for (const auto& cell : clipped) {
            radius = std::max(radius, constraint ? CMCC(cell, border, holes).radius : MCC(cell).radius);
        }
        circles += seconds_since(start);
        benchmark::DoNotOptimize(radius);
    }
    const double total = diagram + clipping + circles;
    state.counters["diagram_share"] = diagram / total;
    state.counters["clip_share"] = clipping / total;
    state.counters["circles_share"] = circles / total;
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(std::string(region == 0 ? "square" : "holed square") + (constraint ? ", constrained" : ""));
}

// A whole local search from a random placement, for comparison.
void BM_LocalSearch(benchmark::State& state) {
    const int region = static_cast<int>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    install_region(region, false);
    SEED = 99;
    for (auto _ : state) {
        state.PauseTiming();
        SEED_COUNTER = 0;
        const std::vector<Point> start = generate_points(n);
        state.ResumeTiming();
        benchmark::DoNotOptimize(local_search(start));
    }
    state.SetLabel(region == 0 ? "square" : "holed square");
}

}  // namespace

BENCHMARK(BM_LocalSearchIteration)
    ->ArgsProduct({{0, 1}, {10, 30, 100, 300}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LocalSearch)->ArgsProduct({{0, 1}, {10, 100}})->Unit(benchmark::kMillisecond);

}  // namespace polycover

BENCHMARK_MAIN();
