#include "penalty/cells.h"

#include <cmath>

#include "clipping/clip.h"
#include "penalty/local_pieces.h"
#include "problem/state.h"
#include "voronoi/generate_diagram.h"
#include "voronoi/voronoi_diagram.h"

namespace polycover {

bool all_finite(const double* x, long n) {
    for (long k = 0; k < n; ++k) {
        if (!std::isfinite(x[k])) return false;
    }
    return true;
}

const std::vector<Point>& decision_sites(const double* x, long n) {
    static std::vector<Point> points;
    const long sites = n / 2;
    points.resize(sites > 0 ? static_cast<std::size_t>(sites) : 0);
    for (std::size_t i = 0; i < points.size(); ++i) points[i] = Point(x[2 * i], x[2 * i + 1]);
    return points;
}

namespace {

std::vector<Polygon> unclipped_cells(const std::vector<Point>& points, NeighbourLists lists) {
    if (points.size() < 2) {
        if (lists == NeighbourLists::rebuild) neighbors.assign(points.size(), std::vector<int>(4, -1));
        if (points.empty()) return {};
        return {Polygon{{x_min, y_min}, {x_max, y_min}, {x_max, y_max}, {x_min, y_max}}};
    }
    VoronoiDiagram diagram = generate_diagram(points);
    return lists == NeighbourLists::rebuild ? diagram.result_with_neighbors() : diagram.result();
}

// Only cells that touch their site's piece (typically along the border, where
// the diagram's box meets it) need the general clipper.
void clip_to_local_pieces(std::vector<Polygon> cells, CellVertices& voronoi) {
    static std::vector<std::size_t> clipped_sites;
    static std::vector<const Polygon*> near;
    clipped_sites.clear();
    std::vector<Polygon> subjects;
    std::vector<std::vector<Polygon>> pieces;
    // Resizing keeps the vertex lists' storage from the previous evaluation.
    voronoi.resize(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (clip_cell_locally(cells[i], borders[i], voronoi[i], near)) continue;
        clipped_sites.push_back(i);
        subjects.push_back(std::move(cells[i]));
        std::vector<Polygon>& piece = pieces.emplace_back();
        for (const Polygon* path : near) piece.push_back(*path);
    }
    if (subjects.empty()) return;
    CellVertices clipped = Clip(std::move(subjects), std::move(pieces), holes).clip_acc();
    for (std::size_t k = 0; k < clipped_sites.size(); ++k) voronoi[clipped_sites[k]] = std::move(clipped[k]);
}

}  // namespace

bool build_clipped_cells(const std::vector<Point>& points, CellClipping clipping, NeighbourLists lists,
                         CellVertices& voronoi) {
    if (clipping == CellClipping::local_squares && borders.size() != points.size()) return false;
    std::vector<Polygon> cells = unclipped_cells(points, lists);
    if (cells.size() != points.size()) return false;
    if (clipping == CellClipping::whole_region) {
        voronoi = Clip(std::move(cells), border, holes).clip();
    } else {
        clip_to_local_pieces(std::move(cells), voronoi);
    }
    return true;
}

}  // namespace polycover
