// One iteration of the Voronoi-circle local search (diagram of the centres,
// cells clipped to the region, one covering circle per cell) on the unit
// square, on the square with one square hole and on a disk of 720 vertices,
// for n = 10 ... 300 centres, with and without the constraint flag. Besides
// the time per iteration, the counters diagram_share, clip_share and
// circles_share give the part of an iteration spent in each stage, measured
// in the same run, and allocations the heap allocations of one iteration
// after a first one outside the timed loop.

#include <chrono>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <benchmark/benchmark.h>

#include "allocation_count.h"
#include "circles/covering_circles.h"
#include "clipping/region_clipper.h"
#include "problem/random.h"
#include "problem/random_placement.h"
#include "problem/region.h"
#include "problem/reporter.h"
#include "search/search_context.h"
#include "search/voronoi_iteration.h"
#include "unit_disk.h"
#include "voronoi/generate_diagram.h"

namespace polycover {

namespace {

using Clock = std::chrono::steady_clock;

const Polygon kUnitSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const std::vector<Polygon> kOneHole{{{0.4, 0.4}, {0.6, 0.4}, {0.6, 0.6}, {0.4, 0.6}}};

// Region 0 is the unit square, region 1 the square with one hole, region 2
// the disk.
Region region_of(int region, bool constraint) {
    if (region == 2) return Region(bench::unit_disk(720), {}, constraint);
    return Region(kUnitSquare, region == 0 ? std::vector<Polygon>{} : kOneHole, constraint);
}

const char* name_of(int region) { return region == 0 ? "square" : (region == 1 ? "holed square" : "disk"); }

// A settled placement, computed once per case: the iteration measured is
// then one of the last of a local search, where most of its time goes.
const std::vector<Point>& placement(int region, int n, bool constraint) {
    static std::map<std::tuple<int, int, bool>, std::vector<Point>> cache;
    const auto key = std::make_tuple(region, n, constraint);
    auto it = cache.find(key);
    if (it == cache.end()) {
        const Region shape = region_of(region, constraint);
        SeedSequence seeds(777 + static_cast<std::uint64_t>(1000 * region + n));
        SilentReporter reporter;
        SearchContext search(shape, seeds, reporter);
        it = cache.emplace(key, local_search(search, random_placement(shape, n, seeds)).centres).first;
    }
    return it->second;
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void BM_LocalSearchIteration(benchmark::State& state) {
    const int region = static_cast<int>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    const bool constraint = state.range(2) != 0;
    const Region shape = region_of(region, constraint);
    // Every stage keeps its buffers between iterations, as the search does.
    VoronoiSweep sweep;
    std::vector<Polygon> cells;
    RegionClipper clipper(shape);
    CoveringCircles covering;
    const std::vector<Point>& points = placement(region, n, constraint);
    std::vector<std::vector<Point>> clipped;

    double diagram = 0.0, clipping = 0.0, circles = 0.0;
    const auto iterate = [&] {
        auto start = Clock::now();
        generate_diagram(points, clipper.diagram_box(), sweep)->result_into(cells);
        diagram += seconds_since(start);

        start = Clock::now();
        if (!clipper.clip_cells(cells, clipped)) state.SkipWithError("cells beyond the clipper's range");
        clipping += seconds_since(start);

        start = Clock::now();
        double radius = 0.0;
        // As the search does, cells kept whole skip the boundary search.
        for (std::size_t i = 0; i < clipped.size(); ++i) {
            const bool search_boundary = constraint && !clipper.kept_whole(i);
            radius = std::max(radius, search_boundary ? covering.constrained(clipped[i], clipper.boundary())->radius
                                                      : covering.minimum(clipped[i]).radius);
        }
        circles += seconds_since(start);
        benchmark::DoNotOptimize(radius);
    };
    iterate();
    state.counters["allocations"] = static_cast<double>(bench::allocations_of(iterate));
    diagram = clipping = circles = 0.0;
    for (auto _ : state) iterate();
    const double total = diagram + clipping + circles;
    state.counters["diagram_share"] = diagram / total;
    state.counters["clip_share"] = clipping / total;
    state.counters["circles_share"] = circles / total;
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(std::string(name_of(region)) + (constraint ? ", constrained" : ""));
}

// A whole local search from a random placement, for comparison.
void BM_LocalSearch(benchmark::State& state) {
    const int region = static_cast<int>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    const Region shape = region_of(region, false);
    SilentReporter reporter;
    for (auto _ : state) {
        state.PauseTiming();
        SeedSequence seeds(99);
        SearchContext search(shape, seeds, reporter);
        const std::vector<Point> start = random_placement(shape, n, seeds);
        state.ResumeTiming();
        benchmark::DoNotOptimize(local_search(search, start));
    }
    state.SetLabel(name_of(region));
}

}  // namespace

BENCHMARK(BM_LocalSearchIteration)->ArgsProduct({{0, 1, 2}, {10, 30, 100, 300}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LocalSearch)->ArgsProduct({{0, 1, 2}, {10, 100}})->Unit(benchmark::kMillisecond);

}  // namespace polycover

BENCHMARK_MAIN();
