// Diagram construction as every penalty evaluation does it (sweep, closing
// the cells against the box, cell extraction, all in reused storage) against Boost.Polygon's Voronoi
// construction of the same sites, in one run. Boost.Polygon needs integer
// input: the sites are distinct integers below 2^23, and our sweep gets them
// scaled by 2^-14 (exact), which puts them in [0, 512)^2 like a region's
// placement.
//
// The machine is shared, so compare the two in one run, interleaved, by the
// fastest of several repetitions:
//   scripts/bench --benchmark_filter=BM_ --benchmark_repetitions=10
//       --benchmark_enable_random_interleaving=true   (one command line)
#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/polygon/voronoi.hpp>

#include "geometry/point.h"
#include "voronoi/box.h"
#include "voronoi/voronoi_sweep.h"

namespace polycover {

namespace {

constexpr double kScale = 1.0 / 16384.0;

std::vector<std::pair<int, int>> distinct_sites(std::size_t n) {
    std::mt19937 rng(static_cast<std::uint32_t>(n));
    std::uniform_int_distribution<int> coordinate(0, (1 << 23) - 1);
    std::set<std::pair<int, int>> seen;
    std::vector<std::pair<int, int>> sites;
    while (sites.size() < n) {
        std::pair<int, int> p{coordinate(rng), coordinate(rng)};
        if (seen.insert(p).second) sites.push_back(p);
    }
    return sites;
}

void BM_Ours(benchmark::State& state) {
    std::vector<Point> points;
    for (const auto& [x, y] : distinct_sites(static_cast<std::size_t>(state.range(0)))) {
        points.emplace_back(x * kScale, y * kScale);
    }
    const Box box{0.0, 0.0, 512.0, 512.0};
    // The sweep and the cells keep their storage from one diagram to the
    // next, as in a search.
    VoronoiSweep sweep;
    std::vector<Polygon> cells;
    for (auto _ : state) {
        sweep.construct(points);
        if (!sweep.close_against_box(box)) {
            state.SkipWithError("the cells could not be closed against the box");
            break;
        }
        sweep.diagram().result_into(cells);
        benchmark::DoNotOptimize(cells.data());
    }
    state.SetComplexityN(state.range(0));
}

void BM_Boost(benchmark::State& state) {
    std::vector<boost::polygon::point_data<int>> points;
    for (const auto& [x, y] : distinct_sites(static_cast<std::size_t>(state.range(0)))) points.emplace_back(x, y);
    for (auto _ : state) {
        boost::polygon::voronoi_diagram<double> diagram;
        boost::polygon::construct_voronoi(points.begin(), points.end(), &diagram);
        benchmark::DoNotOptimize(diagram.cells().data());
    }
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_Ours)->RangeMultiplier(10)->Range(10, 100000)->Complexity(benchmark::oNLogN);
BENCHMARK(BM_Boost)->RangeMultiplier(10)->Range(10, 100000)->Complexity(benchmark::oNLogN);

}  // namespace polycover

BENCHMARK_MAIN();
