#include "voronoi/voronoi_diagram.h"

#include <cmath>

#include "geometry/convex_clip.h"

namespace polycover {

VoronoiDiagram::VoronoiDiagram(const std::vector<Point>& points) { reset(points); }

void VoronoiDiagram::reset(const std::vector<Point>& points) {
    const std::size_t n = points.size();
    sites_.clear();
    cells_.clear();
    vertices_.clear();
    half_edges_.clear();
    sweep_order_.clear();
    // Sites and cells point at each other: neither array may move once filled.
    sites_.reserve(n);
    cells_.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        Site& site = sites_.emplace_back(Site{i, points[i], nullptr});
        site.cell = &cells_.emplace_back(Cell{&site, nullptr});
    }
}

VoronoiDiagram::Vertex* VoronoiDiagram::create_vertex(Point point) { return vertices_.create(Vertex{point}); }

VoronoiDiagram::Vertex* VoronoiDiagram::create_corner(Box box, Box::Side side) {
    switch (side) {
    case Box::LEFT: return create_vertex(Point(box.left, box.top));
    case Box::BOTTOM: return create_vertex(Point(box.left, box.bottom));
    case Box::RIGHT: return create_vertex(Point(box.right, box.bottom));
    case Box::TOP: return create_vertex(Point(box.right, box.top));
    default: return nullptr;
    }
}

VoronoiDiagram::HalfEdge* VoronoiDiagram::create_half_edge(Cell* cell) {
    HalfEdge* half_edge = half_edges_.create();
    half_edge->incident_face = cell;
    if (cell->outer_component == nullptr) cell->outer_component = half_edge;
    return half_edge;
}

void VoronoiDiagram::reserve_records(std::size_t count) {
    // A sweep over n sites makes at most 2n - 2 circle events (one vertex and
    // one edge each) and n - 1 site-event edges; the box closing adds a few
    // records per cell on the final beach line.
    vertices_.reserve(2 * count + 16);
    half_edges_.reserve(6 * count + 16);
    sweep_order_.reserve(count);
}

std::vector<Polygon> VoronoiDiagram::result() const {
    std::vector<Polygon> cells;
    extract_cells(cells, nullptr);
    return cells;
}

std::vector<Polygon> VoronoiDiagram::result_with_neighbors(std::vector<std::vector<int>>& neighbors) const {
    std::vector<Polygon> cells;
    extract_cells(cells, &neighbors);
    return cells;
}

void VoronoiDiagram::result_into(std::vector<Polygon>& cells) const { extract_cells(cells, nullptr); }

void VoronoiDiagram::result_with_neighbors_into(std::vector<Polygon>& cells,
                                                std::vector<std::vector<int>>& neighbors) const {
    extract_cells(cells, &neighbors);
}

void VoronoiDiagram::extract_cells(std::vector<Polygon>& cells, std::vector<std::vector<int>>* neighbor_lists) const {
    // Cells without a loop contribute nothing, so the output position of a
    // site is its index only while no such cell precedes it.
    std::size_t with_loop = 0;
    for (const Cell& cell : cells_) {
        if (cell.outer_component != nullptr) ++with_loop;
    }
    std::vector<std::size_t> position;
    if (with_loop != cells_.size()) {
        position.resize(cells_.size());
        std::size_t next = 0;
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            if (cells_[i].outer_component != nullptr) position[i] = next++;
        }
    }

    cells.resize(with_loop);
    for (Polygon& polygon : cells) polygon.clear();
    if (neighbor_lists) {
        neighbor_lists->resize(with_loop);
        for (std::vector<int>& list : *neighbor_lists) list.clear();
    }
    for (const std::uint64_t i : sweep_order_) {
        const Cell& cell = cells_[i];
        if (cell.outer_component == nullptr) continue;
        const std::size_t k = position.empty() ? i : position[i];
        extract_cell(cell, cells[k], neighbor_lists ? &(*neighbor_lists)[k] : nullptr);
    }
}

void VoronoiDiagram::extract_cell(const Cell& cell, Polygon& polygon, std::vector<int>* neighbor_list) const {
    // Only a vertex repeated exactly is left out: dropping one merely near
    // its neighbour cuts a sliver off the convex cell, and the points of the
    // sliver then belong to no cell at all.
    const auto far_apart = [](const Point& p, const Point& q) { return p != q; };
    // A closed loop never has more half-edges than the diagram; the bound only
    // matters for links broken by degenerate input, which must not hang us.
    const std::size_t max_steps = half_edges_.size();

    const HalfEdge* outer = cell.outer_component;
    const HalfEdge* h = outer;
    for (std::size_t steps = 0; h->prev != nullptr && steps < max_steps; ++steps) {
        h = h->prev;
        if (h == outer) break;
    }
    const HalfEdge* start = h;

    polygon.reserve(8);
    if (neighbor_list) neighbor_list->reserve(8);
    bool reaches_beyond_limit = false;
    for (std::size_t steps = 0; h != nullptr && steps < max_steps; ++steps) {
        if (h->origin != nullptr && h->destination != nullptr) {
            const Point& p = h->origin->point;
            if (polygon.empty() || (far_apart(p, polygon.back()) && far_apart(p, polygon.front()))) {
                polygon.push_back(p);
                if (std::fabs(p.x) > kFarCellLimit || std::fabs(p.y) > kFarCellLimit) reaches_beyond_limit = true;
            }
        }
        if (neighbor_list) {
            neighbor_list->push_back(h->twin ? static_cast<int>(h->twin->incident_face->site->index) : -1);
        }
        h = h->next;
        if (h == start) break;
    }
    if (reaches_beyond_limit) {
        const Polygon square{{kFarCellLimit, kFarCellLimit},
                             {-kFarCellLimit, kFarCellLimit},
                             {-kFarCellLimit, -kFarCellLimit},
                             {kFarCellLimit, -kFarCellLimit}};
        polygon = convex_clip_polygon(polygon, square);
    }
}

}  // namespace polycover
