#include "search/voronoi_iteration.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "circles/covering_circles.h"
#include "geometry/farthest.h"
#include "problem/region_geometry.h"
#include "search/coverage.h"
#include "search/fixed_sites.h"
#include "voronoi/generate_diagram.h"

namespace polycover {

namespace {

constexpr int kMaxIterations = 999;
constexpr double kStopFactor = 1e-7;
// In a region too thin for the clipping grid every placement has empty
// cells; past this many fresh placements the search gives up instead of
// drawing for ever.
constexpr int kMaxRestarts = 20;
// Fewer cells per thread would cost more in handing them out than it saves.
constexpr std::size_t kLeastCellsPerShare = 1000;

// Smallest circle covering `cell`; under the constraint its centre lies in the
// region. The covering-circle routines may leave a vertex outside by a
// rounding, so the radius is measured to the farthest vertex: the radius
// local_search reports must really cover.
//
// A cell lying wholly inside the region needs no boundary search: the
// smallest circle's centre lies in the cell's convex hull, so in the region.
// When the constrained search finds no centre (a cell far outside the
// region), the unconstrained centre projected into the region still gives a
// legal centre and a radius that covers.
Circle covering_circle(const Region& region, const RegionBoundary& siting, CoveringCircles& circles,
                       const std::vector<Point>& cell, bool inside_region) {
    Point center;
    // A cell inside the region says nothing of a siting area of its own.
    if (!region.constrained() || (inside_region && !region.has_siting_area())) {
        center = circles.minimum(cell).center;
    } else if (const std::optional<Circle> constrained = circles.constrained(cell, siting)) {
        center = constrained->center;
    } else {
        center = siting.projection(circles.minimum(cell).center);
    }
    return {center, farthest_distance(center, cell)};
}

// Each cell's covering circle's centre into `centres` (one per cell; the
// first `fixed` of `sites` stay where they are), and the largest radius. A
// search with threads of its own splits the cells into one share per
// thread, each share with its circle buffers: every circle depends on its
// cell alone, so the centres are the same for any number of threads.
double step_circles(SearchContext& context, const std::vector<std::vector<Point>>& cells,
                    const std::vector<Point>& sites, std::size_t fixed, std::vector<Point>& centres) {
    const RegionBoundary& siting = context.clipper.siting_boundary();
    const std::size_t n = cells.size();
    centres.resize(n);
    // A fixed site stays and covers its cell from where it is.
    double fixed_radius = 0.0;
    for (std::size_t i = 0; i < fixed; ++i) {
        centres[i] = sites[i];
        fixed_radius = std::max(fixed_radius, farthest_distance(sites[i], cells[i]));
    }
    const std::size_t shares = context.share_circles.empty()
                                   ? 1
                                   : std::clamp<std::size_t>(n / kLeastCellsPerShare, 1, context.share_circles.size());
    std::vector<double> largest(shares, 0.0);
    const auto share = [&](int s) {
        const auto k = static_cast<std::size_t>(s);
        CoveringCircles& circles = shares == 1 ? context.circles : context.share_circles[k];
        // The shares' largest radii sit side by side: a share that wrote its
        // own after every cell would keep taking the line from the others.
        double share_largest = 0.0;
        const std::size_t last = (k + 1) * n / shares;
        for (std::size_t i = std::max(fixed, k * n / shares); i < last; ++i) {
            const Circle circle = covering_circle(context.region, siting, circles, cells[i], context.clipper.kept_whole(i));
            centres[i] = circle.center;
            share_largest = std::max(share_largest, circle.radius);
        }
        largest[k] = share_largest;
    };
    if (shares == 1) {
        share(0);
    } else {
        context.pool->run(static_cast<int>(shares), share);
    }
    return std::max(fixed_radius, *std::max_element(largest.begin(), largest.end()));
}

// The diagram of one site has no cell; the circle covering the borders'
// vertices covers the whole region, holes and all.
Covering cover_with_one_circle(SearchContext& context) {
    const Circle circle =
        covering_circle(context.region, context.clipper.siting_boundary(), context.circles,
                        border_vertices(context.region), false);
    return {{circle.center}, circle.radius};
}

void report_restart(SearchContext& context) {
    if (context.restart_lines.due()) context.reporter.report({SearchEvent::Kind::CellsRegenerated, 0.0, 0.0, {}});
}

}  // namespace

std::vector<std::vector<Point>> clipped_cells(SearchContext& context, const std::vector<Point>& points) {
    std::vector<std::vector<Point>> cells;
    clipped_cells(context, points, cells);
    return cells;
}

void clipped_cells(SearchContext& context, const std::vector<Point>& points, std::vector<std::vector<Point>>& cells) {
    // A placement with a coordinate that is not finite, or cells beyond the
    // clipper's range, give no cells: callers see fewer cells than centres,
    // as for coincident centres.
    if (!voronoi_cells(points, context.clipper.diagram_box(), context.sweep, context.diagram_cells, nullptr,
                       context.strips.get(), [&context] { return context.stop_requested(); })) {
        cells.clear();
        return;
    }
    if (!context.clipper.clip_cells(context.diagram_cells, cells, context.pool.get())) cells.clear();
}

bool still_moving(const std::vector<Point>& old_points, const std::vector<Point>& new_points, double r) {
    double movement = 0.0;
    for (std::size_t i = 0; i < old_points.size(); ++i) movement += old_points[i].distance(new_points[i]);
    return !(kStopFactor * r > movement);
}

Covering local_search(SearchContext& context, std::vector<Point> points) {
    const int n = static_cast<int>(points.size());
    const std::size_t fixed = context.sites.fixed_count();
    if (n == 1 && fixed == 0) return cover_with_one_circle(context);
    if (n == 1) return {points, farthest_distance(points.front(), border_vertices(context.region))};

    // Every list lives across iterations, and the cells' lists across calls,
    // so that an iteration reuses their storage.
    std::vector<Point> new_points = points;
    std::vector<Point> old_points;
    std::vector<Point> min_points = points;
    std::vector<std::vector<Point>>& voronoi = context.iteration_cells;
    double min_radius = std::numeric_limits<double>::infinity();
    bool still_move = true;
    int iteration = 1;
    int restarts = 0;
    // A stop request ends the iteration before its next step, even the first:
    // one step of a large placement takes seconds.
    while (still_move && iteration <= kMaxIterations && !context.stop_requested()) {
        std::swap(old_points, new_points);
        new_points.clear();
        clipped_cells(context, old_points, voronoi);
        // Coincident centres share one cell, so the diagram has fewer cells
        // than centres: the others' cells are empty. A fixed site away from
        // the region may have none of it, and stays all the same.
        if (voronoi.size() != old_points.size() ||
            std::any_of(voronoi.begin() + static_cast<std::ptrdiff_t>(std::min(fixed, voronoi.size())), voronoi.end(),
                        [](const auto& cell) { return cell.empty(); })) {
            // Once the iteration has a covering, centres moved onto one
            // another, or a diagram the sweep cannot close, end it with that
            // covering rather than throw its progress away.
            if (iteration > 1 && std::isfinite(min_radius)) break;
            if (++restarts > kMaxRestarts) return {old_points, std::numeric_limits<double>::infinity()};
            report_restart(context);
            new_points = random_start(context, n - static_cast<int>(fixed));
            min_points = new_points;
            min_radius = std::numeric_limits<double>::infinity();
            still_move = true;
            iteration = 1;
            continue;
        }
        const double new_radius = step_circles(context, voronoi, old_points, fixed, new_points);
        if (min_radius > new_radius) {
            min_points = new_points;
            min_radius = new_radius;
        }
        still_move = still_moving(old_points, new_points, min_radius);
        ++iteration;
    }
    // Stopped before a step: the centres as they are, measured without the
    // circles a step would fit.
    if (iteration == 1) return {min_points, covering_radius(context, min_points)};
    return {min_points, min_radius};
}

}  // namespace polycover
