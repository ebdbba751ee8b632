// One evaluation of each penalty callback, and the parts an evaluation is
// made of (diagram, clipping, terms), on the unit square, on a square with
// four holes and on a disk of 720 vertices, at placements polished by the
// Voronoi iteration and the radius they cover at. Items per second are
// evaluations per second; the counter allocations is the number of heap
// allocations per evaluation once the buffers have grown (after one
// evaluation outside the timed loop).

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "allocation_count.h"
#include "penalty/boundary_term.h"
#include "penalty/cells.h"
#include "penalty/coverage_penalty.h"
#include "penalty/coverage_term.h"
#include "penalty/vertex_motion.h"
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

const Polygon kUnitSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const std::vector<Polygon> kFourHoles{
    {{0.2, 0.2}, {0.35, 0.2}, {0.35, 0.35}, {0.2, 0.35}},
    {{0.6, 0.25}, {0.8, 0.25}, {0.8, 0.4}, {0.6, 0.4}},
    {{0.3, 0.6}, {0.5, 0.6}, {0.4, 0.8}},
    {{0.65, 0.65}, {0.85, 0.65}, {0.85, 0.85}, {0.65, 0.85}},
};

// Region 0 is the unit square, region 1 the square with four holes, region 2
// the disk.
const Region& region_of(int index) {
    static const Region square(kUnitSquare, {}, true);
    static const Region holed(kUnitSquare, kFourHoles, true);
    static const Region round(bench::unit_disk(720), {}, true);
    return index == 0 ? square : (index == 1 ? holed : round);
}

struct Instance {
    std::vector<Point> points;
    double radius;
};

// The placement is computed once per (region, n) and kept for all benchmarks.
const Instance& instance(int region, int n) {
    static std::map<std::pair<int, int>, Instance> cache;
    const auto key = std::make_pair(region, n);
    auto it = cache.find(key);
    if (it == cache.end()) {
        SeedSequence seeds(20240 + static_cast<std::uint64_t>(100 * region + n));
        SilentReporter reporter;
        SearchContext search(region_of(region), seeds, reporter);
        Covering covering = local_search(search, random_placement(region_of(region), n, seeds));
        it = cache.emplace(key, Instance{std::move(covering.centres), covering.radius}).first;
    }
    return it->second;
}

// One penalty per benchmark, with the radius slightly below the instance's
// covering radius (as during basin hopping) and local pieces made for it as
// the optimizer drivers do.
struct Prepared {
    const Region& region;
    const Instance& inst;
    double r;
    CoveragePenalty penalty;
};

std::unique_ptr<Prepared> prepare(const benchmark::State& state, double alpha) {
    const int region = static_cast<int>(state.range(0));
    const Instance& inst = instance(region, static_cast<int>(state.range(1)));
    auto prepared = std::unique_ptr<Prepared>(
        new Prepared{region_of(region), inst, 0.999 * inst.radius, CoveragePenalty(region_of(region))});
    prepared->penalty.prepare_local_pieces(inst.points, prepared->r * alpha);
    return prepared;
}

std::vector<double> decision(const Prepared& prepared, bool radius_entry) {
    std::vector<double> x;
    for (const Point& p : prepared.inst.points) {
        x.push_back(p.x);
        x.push_back(p.y);
    }
    if (radius_entry) x.push_back(prepared.r);
    return x;
}

constexpr double kRadiusWeight = 1000;

PenaltyMode mode_for(const Prepared& prepared, bool radius_entry, CellClipping cells, GradientKind gradient) {
    return radius_entry ? radius_variable_mode(kRadiusWeight, cells) : fixed_radius_mode(prepared.r, cells, gradient);
}

// The local squares' half-side (in units of R) each callback is run with by
// the optimizer drivers: 2.55 for the fine fixed-radius run, 2.05 for the
// vertex-motion run at fixed radius, 1.55 for the radius-variable stages.
constexpr double kFixedRadiusAlpha = 2.55;
constexpr double kVertexMotionAlpha = 2.05;
constexpr double kRadiusVariableAlpha = 1.55;

template <bool RadiusEntry, CellClipping Cells, double Alpha>
void BM_value(benchmark::State& state) {
    auto prepared = prepare(state, Alpha);
    prepared->penalty.set_mode(mode_for(*prepared, RadiusEntry, Cells, GradientKind::fixed_vertices));
    std::vector<double> x = decision(*prepared, RadiusEntry);
    const auto evaluate = [&] {
        benchmark::DoNotOptimize(prepared->penalty.value(x.data(), static_cast<long>(x.size())));
    };
    evaluate();
    state.counters["allocations"] = static_cast<double>(bench::allocations_of(evaluate));
    for (auto _ : state) evaluate();
    state.SetItemsProcessed(state.iterations());
}

template <bool RadiusEntry, CellClipping Cells, GradientKind Gradient, double Alpha>
void BM_gradient(benchmark::State& state) {
    auto prepared = prepare(state, Alpha);
    prepared->penalty.set_mode(mode_for(*prepared, RadiusEntry, Cells, Gradient));
    std::vector<double> x = decision(*prepared, RadiusEntry);
    std::vector<double> g(x.size());
    const auto evaluate = [&] {
        prepared->penalty.gradient(g.data(), x.data(), static_cast<long>(x.size()));
        benchmark::DoNotOptimize(g.data());
    };
    evaluate();
    state.counters["allocations"] = static_cast<double>(bench::allocations_of(evaluate));
    for (auto _ : state) evaluate();
    state.SetItemsProcessed(state.iterations());
}

// --- The parts of one evaluation ---

// The sweep and the cells keep their storage between diagrams, as in the
// penalty.
void BM_diagram(benchmark::State& state) {
    auto prepared = prepare(state, kFixedRadiusAlpha);
    VoronoiSweep sweep;
    std::vector<Polygon> cells;
    for (auto _ : state) {
        generate_diagram(prepared->inst.points, prepared->region.box(), sweep)->result_into(cells);
        benchmark::DoNotOptimize(cells.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_diagram_with_neighbors(benchmark::State& state) {
    auto prepared = prepare(state, kFixedRadiusAlpha);
    VoronoiSweep sweep;
    std::vector<Polygon> cells;
    std::vector<std::vector<int>> neighbours;
    for (auto _ : state) {
        generate_diagram(prepared->inst.points, prepared->region.box(), sweep)
            ->result_with_neighbors_into(cells, neighbours);
        benchmark::DoNotOptimize(cells.data());
    }
    state.SetItemsProcessed(state.iterations());
}

// Diagram and clipping together; the clipping's share is this minus part/diagram.
template <CellClipping Clipping>
void BM_cells(benchmark::State& state) {
    auto prepared = prepare(state, kFixedRadiusAlpha);
    ClippedCells cells(prepared->region);
    cells.prepare_local_pieces(prepared->inst.points, prepared->r * kFixedRadiusAlpha);
    CellVertices voronoi;
    for (auto _ : state) {
        cells.build(prepared->inst.points, Clipping, NeighbourLists::skip, voronoi);
        benchmark::DoNotOptimize(voronoi.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_value_terms(benchmark::State& state) {
    auto prepared = prepare(state, kFixedRadiusAlpha);
    const Region& region = prepared->region;
    const double r = prepared->r;
    ClippedCells cells(region);
    CellVertices voronoi;
    cells.build(prepared->inst.points, CellClipping::whole_region, NeighbourLists::skip, voronoi);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            coverage_value(prepared->inst.points, voronoi, r) +
            boundary_value(cells.boundary(), prepared->inst.points, boundary_threshold(region, r)));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_vertex_motion_terms(benchmark::State& state) {
    auto prepared = prepare(state, kFixedRadiusAlpha);
    const Region& region = prepared->region;
    const std::vector<Point>& points = prepared->inst.points;
    const double r = prepared->r;
    ClippedCells cells(region);
    CellVertices voronoi;
    cells.build(points, CellClipping::whole_region, NeighbourLists::rebuild, voronoi);
    VertexMotion motion(cells.edge_grid());
    std::vector<double> g(2 * points.size());
    for (auto _ : state) {
        double radius_slope = 0;
        for (int i = 0; i < static_cast<int>(points.size()); ++i) {
            const SiteGradient site =
                motion.site_gradient(i, points, r, voronoi[i], cells.neighbours()[i], radius_slope);
            g[2 * i] = site.x;
            g[2 * i + 1] = site.y;
        }
        add_boundary_gradient(cells.boundary(), points, boundary_threshold(region, r), g.data());
        benchmark::DoNotOptimize(g.data());
        benchmark::DoNotOptimize(radius_slope);
    }
    state.SetItemsProcessed(state.iterations());
}

void sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"region", "n"});
    for (int region : {0, 1, 2}) {
        for (int n : {10, 30, 100, 300}) b->Args({region, n});
    }
    b->Unit(benchmark::kMicrosecond);
}

}  // namespace

// Names: value or gradient, fixed or variable radius, cells clipped to the
// whole region or to local pieces, and the gradient's treatment of vertices.
BENCHMARK(BM_value<false, CellClipping::whole_region, kFixedRadiusAlpha>)->Name("value/fixed/region")->Apply(sizes);
BENCHMARK(BM_value<false, CellClipping::local_pieces, kFixedRadiusAlpha>)->Name("value/fixed/local")->Apply(sizes);
BENCHMARK(BM_gradient<false, CellClipping::whole_region, GradientKind::fixed_vertices, kFixedRadiusAlpha>)
    ->Name("gradient/fixed/region/fixed_vertices")
    ->Apply(sizes);
BENCHMARK(BM_gradient<false, CellClipping::local_pieces, GradientKind::fixed_vertices, kFixedRadiusAlpha>)
    ->Name("gradient/fixed/local/fixed_vertices")
    ->Apply(sizes);
BENCHMARK(BM_gradient<false, CellClipping::local_pieces, GradientKind::vertex_motion, kVertexMotionAlpha>)
    ->Name("gradient/fixed/local/vertex_motion")
    ->Apply(sizes);
BENCHMARK(BM_value<true, CellClipping::whole_region, kRadiusVariableAlpha>)
    ->Name("value/variable/region")
    ->Apply(sizes);
BENCHMARK(BM_value<true, CellClipping::local_pieces, kRadiusVariableAlpha>)->Name("value/variable/local")->Apply(sizes);
BENCHMARK(BM_gradient<true, CellClipping::whole_region, GradientKind::vertex_motion, kRadiusVariableAlpha>)
    ->Name("gradient/variable/region")
    ->Apply(sizes);
BENCHMARK(BM_gradient<true, CellClipping::local_pieces, GradientKind::vertex_motion, kRadiusVariableAlpha>)
    ->Name("gradient/variable/local")
    ->Apply(sizes);
BENCHMARK(BM_diagram)->Name("part/diagram")->Apply(sizes);
BENCHMARK(BM_diagram_with_neighbors)->Name("part/diagram_with_neighbors")->Apply(sizes);
BENCHMARK(BM_cells<CellClipping::whole_region>)->Name("part/cells_region")->Apply(sizes);
BENCHMARK(BM_cells<CellClipping::local_pieces>)->Name("part/cells_local")->Apply(sizes);
BENCHMARK(BM_value_terms)->Name("part/value_terms")->Apply(sizes);
BENCHMARK(BM_vertex_motion_terms)->Name("part/vertex_motion_terms")->Apply(sizes);

}  // namespace polycover

BENCHMARK_MAIN();
