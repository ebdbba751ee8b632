#include "search/voronoi_iteration.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>

#include "circles/covering_circle.h"
#include "geometry/farthest.h"
#include "problem/random_placement.h"
#include "voronoi/generate_diagram.h"

namespace polycover {

namespace {

constexpr int kMaxIterations = 999;
constexpr double kStopFactor = 1e-7;
// In a region too thin for the clipping grid every placement has empty
// cells; past this many fresh placements the search gives up instead of
// drawing for ever.
constexpr int kMaxRestarts = 20;

// Smallest circle covering `cell`; under the constraint its centre lies in the
// region. The covering-circle routines may leave a vertex outside by their
// pivot tolerance, so the radius is measured to the farthest vertex: the
// radius local_search reports must really cover.
//
// When the constrained search finds no centre (a cell far outside the
// region), the unconstrained centre projected into the region still gives a
// legal centre and a radius that covers.
Circle covering_circle(const RegionBoundary& boundary, const std::vector<Point>& cell) {
    Point center;
    if (!boundary.region().constrained()) {
        center = minimum_covering_circle(cell).center;
    } else if (const std::optional<Circle> constrained = constrained_covering_circle(cell, boundary)) {
        center = constrained->center;
    } else {
        center = boundary.projection(minimum_covering_circle(cell).center);
    }
    return {center, farthest_distance(center, cell)};
}

// The diagram of one site has no cell; the circle covering the border's
// vertices covers the whole region, holes and all.
Covering cover_with_one_circle(const RegionBoundary& boundary) {
    const Circle circle = covering_circle(boundary, boundary.region().border());
    return {{circle.center}, circle.radius};
}

void report_restart(SearchContext& context) {
    const auto now = std::chrono::steady_clock::now();
    if (context.last_restart_report && now - *context.last_restart_report < std::chrono::seconds(1)) return;
    context.last_restart_report = now;
    context.reporter.line("Empty Voronoi cell found - regenerating initial points.");
}

}  // namespace

std::vector<std::vector<Point>> clipped_cells(SearchContext& context, const std::vector<Point>& points) {
    std::vector<std::vector<Point>> cells;
    // A diagram that cannot be closed, or cells beyond the clipper's range,
    // give no cells: callers see fewer cells than centres, as for coincident
    // centres.
    const std::optional<VoronoiDiagram> diagram = generate_diagram(points, context.region.box());
    if (!diagram || !context.clipper.clip_cells(diagram->result(), cells)) cells.clear();
    return cells;
}

bool still_moving(const std::vector<Point>& old_points, const std::vector<Point>& new_points, double r) {
    double movement = 0.0;
    for (std::size_t i = 0; i < old_points.size(); ++i) movement += old_points[i].getDistance(new_points[i]);
    return !(kStopFactor * r > movement);
}

Covering local_search(SearchContext& context, std::vector<Point> points) {
    const int n = static_cast<int>(points.size());
    if (n == 1) return cover_with_one_circle(context.clipper.boundary());

    std::vector<Point> new_points = points;
    std::vector<Point> min_points = points;
    double min_radius = std::numeric_limits<double>::infinity();
    bool still_move = true;
    int iteration = 1;
    int restarts = 0;
    // Under a stop request one iteration still runs: it gives the radius at
    // which the centres cover.
    while (still_move && iteration <= kMaxIterations && (iteration == 1 || !context.stop_requested())) {
        const std::vector<Point> old_points = new_points;
        new_points.clear();
        const std::vector<std::vector<Point>> voronoi = clipped_cells(context, old_points);
        // Coincident centres share one cell, so the diagram has fewer cells
        // than centres: the others' cells are empty.
        if (voronoi.size() != old_points.size() ||
            std::any_of(voronoi.begin(), voronoi.end(), [](const auto& cell) { return cell.empty(); })) {
            if (++restarts > kMaxRestarts) return {old_points, std::numeric_limits<double>::infinity()};
            report_restart(context);
            new_points = random_placement(context.region, n, context.seeds);
            min_points = new_points;
            min_radius = std::numeric_limits<double>::infinity();
            still_move = true;
            iteration = 1;
            continue;
        }
        double new_radius = 0.0;
        for (const auto& cell : voronoi) {
            const Circle circle = covering_circle(context.clipper.boundary(), cell);
            new_points.push_back(circle.center);
            new_radius = std::max(new_radius, circle.radius);
        }
        if (min_radius > new_radius) {
            min_points = new_points;
            min_radius = new_radius;
        }
        still_move = still_moving(old_points, new_points, min_radius);
        ++iteration;
    }
    return {min_points, min_radius};
}

}  // namespace polycover
