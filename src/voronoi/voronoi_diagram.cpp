#include "voronoi/voronoi_diagram.h"

#include <cmath>

#include "geometry/convex_clip.h"

namespace polycover {

VoronoiDiagram::VoronoiDiagram(const std::vector<Point>& points) { reset(points); }

void VoronoiDiagram::reset(const std::vector<Point>& points) {
    const std::size_t n = points.size();
    mSites.clear();
    mCells.clear();
    mVertices.clear();
    mHalfEdges.clear();
    mSweepOrder.clear();
    // Sites and cells point at each other: neither array may move once filled.
    mSites.reserve(n);
    mCells.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        Site& site = mSites.emplace_back(Site{i, points[i], nullptr});
        site.cell = &mCells.emplace_back(Cell{&site, nullptr});
    }
}

VoronoiDiagram::Vertex* VoronoiDiagram::createVertex(Point point) { return mVertices.create(Vertex{point}); }

VoronoiDiagram::Vertex* VoronoiDiagram::createCorner(Box box, Box::Side side) {
    switch (side) {
    case Box::LEFT: return createVertex(Point(box.left, box.top));
    case Box::BOTTOM: return createVertex(Point(box.left, box.bottom));
    case Box::RIGHT: return createVertex(Point(box.right, box.bottom));
    case Box::TOP: return createVertex(Point(box.right, box.top));
    default: return nullptr;
    }
}

VoronoiDiagram::HalfEdge* VoronoiDiagram::createHalfEdge(Cell* cell) {
    HalfEdge* halfEdge = mHalfEdges.create();
    halfEdge->incidentFace = cell;
    if (cell->outerComponent == nullptr) cell->outerComponent = halfEdge;
    return halfEdge;
}

void VoronoiDiagram::reserveRecords(std::size_t count) {
    // A sweep over n sites makes at most 2n - 2 circle events (one vertex and
    // one edge each) and n - 1 site-event edges; the box closing adds a few
    // records per cell on the final beach line.
    mVertices.reserve(2 * count + 16);
    mHalfEdges.reserve(6 * count + 16);
    mSweepOrder.reserve(count);
}

std::vector<Polygon> VoronoiDiagram::result() const {
    std::vector<Polygon> cells;
    extractCells(cells, nullptr);
    return cells;
}

std::vector<Polygon> VoronoiDiagram::result_with_neighbors(std::vector<std::vector<int>>& neighbors) const {
    std::vector<Polygon> cells;
    extractCells(cells, &neighbors);
    return cells;
}

void VoronoiDiagram::result_into(std::vector<Polygon>& cells) const { extractCells(cells, nullptr); }

void VoronoiDiagram::result_with_neighbors_into(std::vector<Polygon>& cells,
                                                std::vector<std::vector<int>>& neighbors) const {
    extractCells(cells, &neighbors);
}

void VoronoiDiagram::extractCells(std::vector<Polygon>& cells, std::vector<std::vector<int>>* neighborLists) const {
    // Cells without a loop contribute nothing, so the output position of a
    // site is its index only while no such cell precedes it.
    std::size_t withLoop = 0;
    for (const Cell& cell : mCells) {
        if (cell.outerComponent != nullptr) ++withLoop;
    }
    std::vector<std::size_t> position;
    if (withLoop != mCells.size()) {
        position.resize(mCells.size());
        std::size_t next = 0;
        for (std::size_t i = 0; i < mCells.size(); ++i) {
            if (mCells[i].outerComponent != nullptr) position[i] = next++;
        }
    }

    cells.resize(withLoop);
    for (Polygon& polygon : cells) polygon.clear();
    if (neighborLists) {
        neighborLists->resize(withLoop);
        for (std::vector<int>& list : *neighborLists) list.clear();
    }
    for (const std::uint64_t i : mSweepOrder) {
        const Cell& cell = mCells[i];
        if (cell.outerComponent == nullptr) continue;
        const std::size_t k = position.empty() ? i : position[i];
        extractCell(cell, cells[k], neighborLists ? &(*neighborLists)[k] : nullptr);
    }
}

void VoronoiDiagram::extractCell(const Cell& cell, Polygon& polygon, std::vector<int>* neighborList) const {
    // Only a vertex repeated exactly is left out: dropping one merely near
    // its neighbour cuts a sliver off the convex cell, and the points of the
    // sliver then belong to no cell at all.
    const auto farApart = [](const Point& p, const Point& q) { return p != q; };
    // A closed loop never has more half-edges than the diagram; the bound only
    // matters for links broken by degenerate input, which must not hang us.
    const std::size_t maxSteps = mHalfEdges.size();

    const HalfEdge* outer = cell.outerComponent;
    const HalfEdge* h = outer;
    for (std::size_t steps = 0; h->prev != nullptr && steps < maxSteps; ++steps) {
        h = h->prev;
        if (h == outer) break;
    }
    const HalfEdge* start = h;

    polygon.reserve(8);
    if (neighborList) neighborList->reserve(8);
    bool reachesBeyondLimit = false;
    for (std::size_t steps = 0; h != nullptr && steps < maxSteps; ++steps) {
        if (h->origin != nullptr && h->destination != nullptr) {
            const Point& p = h->origin->point;
            if (polygon.empty() || (farApart(p, polygon.back()) && farApart(p, polygon.front()))) {
                polygon.push_back(p);
                if (std::fabs(p.x) > kFarCellLimit || std::fabs(p.y) > kFarCellLimit) reachesBeyondLimit = true;
            }
        }
        if (neighborList) {
            neighborList->push_back(h->twin ? static_cast<int>(h->twin->incidentFace->site->index) : -1);
        }
        h = h->next;
        if (h == start) break;
    }
    if (reachesBeyondLimit) {
        const Polygon square{{kFarCellLimit, kFarCellLimit},
                             {-kFarCellLimit, kFarCellLimit},
                             {-kFarCellLimit, -kFarCellLimit},
                             {kFarCellLimit, -kFarCellLimit}};
        polygon = convex_clip_polygon(polygon, square);
    }
}

}  // namespace polycover
