// One evaluation of each penalty callback, and the parts an evaluation is
// made of (diagram, clipping, terms), on the unit square and on a square with
// four holes, at placements polished by the Voronoi iteration and the radius
// they cover at. Items per second are evaluations per second.

#include <benchmark/benchmark.h>

#include <map>
#include <utility>
#include <vector>

#include "penalty/borders.h"
#include "penalty/boundary_term.h"
#include "penalty/cells.h"
#include "penalty/coverage_term.h"
#include "penalty/penalty.h"
#include "penalty/vertex_motion.h"
#include "problem/region.h"
#include "problem/state.h"
#include "search/voronoi_iteration.h"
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

struct Instance {
    std::vector<Point> points;
    double radius;
};

// Region 0 is the unit square, region 1 the square with four holes.
void install_region(int region) {
    border = kUnitSquare;
    holes = region == 0 ? std::vector<Polygon>{} : kFourHoles;
    x_min = y_min = 0;
    x_max = y_max = 1;
    CONSTRAINT = true;
    penalty_index = 1000;
}

// The placement is computed once per (region, n) and kept for all benchmarks.
const Instance& instance(int region, int n) {
    static std::map<std::pair<int, int>, Instance> cache;
    const auto key = std::make_pair(region, n);
    auto it = cache.find(key);
    if (it == cache.end()) {
        install_region(region);
        SEED = 20240 + static_cast<std::uint64_t>(100 * region + n);
        SEED_COUNTER = 0;
        auto [points, radius] = local_search(generate_points(n));
        it = cache.emplace(key, Instance{std::move(points), radius}).first;
    }
    return it->second;
}

// Installs the instance, with R slightly below its covering radius (as during
// basin hopping) and borders made for it as the optimizer drivers do.
const Instance& prepare(const benchmark::State& state, double alpha) {
    const int region = static_cast<int>(state.range(0));
    const Instance& inst = instance(region, static_cast<int>(state.range(1)));
    install_region(region);
    R = 0.999 * inst.radius;
    update_borders(inst.points, alpha);
    return inst;
}

std::vector<double> decision(const Instance& inst, bool radius_entry) {
    std::vector<double> x;
    for (const Point& p : inst.points) {
        x.push_back(p.x);
        x.push_back(p.y);
    }
    if (radius_entry) x.push_back(R);
    return x;
}

// The local squares' half-side (in units of R) each callback is run with by
// the optimizer drivers: 2.55 for the fine fixed-radius run, 2.05 for the
// vertex-motion run at fixed radius, 1.55 for the radius-variable stages.
constexpr double kFixedRadiusAlpha = 2.55;
constexpr double kVertexMotionAlpha = 2.05;
constexpr double kRadiusVariableAlpha = 1.55;

template <double (*Value)(double*, long), bool RadiusEntry, double Alpha>
void BM_value(benchmark::State& state) {
    std::vector<double> x = decision(prepare(state, Alpha), RadiusEntry);
    for (auto _ : state) benchmark::DoNotOptimize(Value(x.data(), static_cast<long>(x.size())));
    state.SetItemsProcessed(state.iterations());
}

template <void (*Gradient)(double*, double*, long), bool RadiusEntry, double Alpha>
void BM_gradient(benchmark::State& state) {
    std::vector<double> x = decision(prepare(state, Alpha), RadiusEntry);
    std::vector<double> g(x.size());
    for (auto _ : state) {
        Gradient(g.data(), x.data(), static_cast<long>(x.size()));
        benchmark::DoNotOptimize(g.data());
    }
    state.SetItemsProcessed(state.iterations());
}

// --- The parts of one evaluation ---

void BM_diagram(benchmark::State& state) {
    const Instance& inst = prepare(state, kFixedRadiusAlpha);
    for (auto _ : state) benchmark::DoNotOptimize(generate_diagram(inst.points).result());
    state.SetItemsProcessed(state.iterations());
}

void BM_diagram_with_neighbors(benchmark::State& state) {
    const Instance& inst = prepare(state, kFixedRadiusAlpha);
    for (auto _ : state) benchmark::DoNotOptimize(generate_diagram(inst.points).result_with_neighbors());
    state.SetItemsProcessed(state.iterations());
}

// Diagram and clipping together; the clipping's share is this minus part/diagram.
template <CellClipping Clipping>
void BM_cells(benchmark::State& state) {
    const Instance& inst = prepare(state, kFixedRadiusAlpha);
    CellVertices voronoi;
    for (auto _ : state) {
        build_clipped_cells(inst.points, Clipping, NeighbourLists::skip, voronoi);
        benchmark::DoNotOptimize(voronoi.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_value_terms(benchmark::State& state) {
    const Instance& inst = prepare(state, kFixedRadiusAlpha);
    CellVertices voronoi;
    build_clipped_cells(inst.points, CellClipping::whole_region, NeighbourLists::skip, voronoi);
    for (auto _ : state) {
        benchmark::DoNotOptimize(coverage_value(inst.points, voronoi, R) +
                                 boundary_value(inst.points, boundary_threshold(R)));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_vertex_motion_terms(benchmark::State& state) {
    const Instance& inst = prepare(state, kFixedRadiusAlpha);
    CellVertices voronoi;
    build_clipped_cells(inst.points, CellClipping::whole_region, NeighbourLists::rebuild, voronoi);
    std::vector<double> g(2 * inst.points.size());
    for (auto _ : state) {
        for (int i = 0; i < static_cast<int>(inst.points.size()); ++i) {
            build_vertex_neighbors(i, inst.points, voronoi[i]);
            g[2 * i] = computer_x_gradient(i, inst.points, R, voronoi[i]);
            g[2 * i + 1] = computer_y_gradient(i, inst.points, R, voronoi[i]);
        }
        add_boundary_gradient(inst.points, boundary_threshold(R), g.data());
        benchmark::DoNotOptimize(g.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"holes", "n"});
    for (int region : {0, 1}) {
        for (int n : {10, 30, 100, 300}) b->Args({region, n});
    }
    b->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(BM_value<myvalue, false, kFixedRadiusAlpha>)->Name("myvalue")->Apply(sizes);
BENCHMARK(BM_value<myvalue_acc, false, kFixedRadiusAlpha>)->Name("myvalue_acc")->Apply(sizes);
BENCHMARK(BM_gradient<mygrad, false, kFixedRadiusAlpha>)->Name("mygrad")->Apply(sizes);
BENCHMARK(BM_gradient<mygrad_acc, false, kFixedRadiusAlpha>)->Name("mygrad_acc")->Apply(sizes);
BENCHMARK(BM_gradient<mygrad_h_acc, false, kVertexMotionAlpha>)->Name("mygrad_h_acc")->Apply(sizes);
BENCHMARK(BM_value<myvalueR, true, kRadiusVariableAlpha>)->Name("myvalueR")->Apply(sizes);
BENCHMARK(BM_value<myvalueR_acc, true, kRadiusVariableAlpha>)->Name("myvalueR_acc")->Apply(sizes);
BENCHMARK(BM_gradient<mygradR, true, kRadiusVariableAlpha>)->Name("mygradR")->Apply(sizes);
BENCHMARK(BM_gradient<mygradR_acc, true, kRadiusVariableAlpha>)->Name("mygradR_acc")->Apply(sizes);
BENCHMARK(BM_diagram)->Name("part/diagram")->Apply(sizes);
BENCHMARK(BM_diagram_with_neighbors)->Name("part/diagram_with_neighbors")->Apply(sizes);
BENCHMARK(BM_cells<CellClipping::whole_region>)->Name("part/cells_region")->Apply(sizes);
BENCHMARK(BM_cells<CellClipping::local_squares>)->Name("part/cells_local")->Apply(sizes);
BENCHMARK(BM_value_terms)->Name("part/value_terms")->Apply(sizes);
BENCHMARK(BM_vertex_motion_terms)->Name("part/vertex_motion_terms")->Apply(sizes);

}  // namespace polycover

BENCHMARK_MAIN();
