#include "voronoi/voronoi_diagram.h"

#include <cmath>

#include "geometry/convex_clip.h"
#include "problem/state.h"

VoronoiDiagram::VoronoiDiagram(const std::vector<Point>& points) {
    const std::size_t n = points.size();
    mSites.reserve(n);
    mCells.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        Site& site = mSites.emplace_back(Site{i, points[i], nullptr});
        site.cell = &mCells.emplace_back(Cell{&site, nullptr});
    }
}

VoronoiDiagram::Vertex* VoronoiDiagram::createVertex(Point point) {
    return mVertices.create(Vertex{point});
}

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
}

std::vector<Polygon> VoronoiDiagram::result() const { return extractCells(nullptr); }

std::vector<Polygon> VoronoiDiagram::result_with_neighbors() const {
    neighbors.clear();
    return extractCells(&neighbors);
}

std::vector<Polygon> VoronoiDiagram::extractCells(std::vector<std::vector<int>>* neighborLists) const {
    constexpr double duplicate_distance = 1e-7;
    const Polygon square{{MAX_BORDER, MAX_BORDER},
                         {-MAX_BORDER, MAX_BORDER},
                         {-MAX_BORDER, -MAX_BORDER},
                         {MAX_BORDER, -MAX_BORDER}};
    // A closed loop never has more half-edges than the diagram; the bound only
    // matters for links broken by degenerate input, which must not hang us.
    const std::size_t maxSteps = mHalfEdges.size();

    std::vector<Polygon> cells;
    cells.reserve(mCells.size());
    for (const Cell& cell : mCells) {
        const HalfEdge* outer = cell.outerComponent;
        if (outer == nullptr) continue;

        const HalfEdge* h = outer;
        for (std::size_t steps = 0; h->prev != nullptr && steps < maxSteps; ++steps) {
            h = h->prev;
            if (h == outer) break;
        }
        const HalfEdge* start = h;

        Polygon polygon;
        polygon.reserve(8);
        std::vector<int> neighborList;
        if (neighborLists) neighborList.reserve(8);
        bool far_vertex = false;
        for (std::size_t steps = 0; h != nullptr && steps < maxSteps; ++steps) {
            if (h->origin != nullptr && h->destination != nullptr) {
                const Point& p = h->origin->point;
                if (polygon.empty() || (p.getDistance(polygon.back()) > duplicate_distance &&
                                        p.getDistance(polygon.front()) > duplicate_distance)) {
                    polygon.push_back(p);
                    if (std::fabs(p.x) > MAX_BORDER || std::fabs(p.y) > MAX_BORDER) far_vertex = true;
                }
            }
            if (neighborLists) {
                neighborList.push_back(h->twin ? static_cast<int>(h->twin->incidentFace->site->index) : -1);
            }
            h = h->next;
            if (h == start) break;
        }
        if (far_vertex) polygon = convex_clip_polygon(polygon, square);
        cells.push_back(std::move(polygon));
        if (neighborLists) neighborLists->push_back(std::move(neighborList));
    }
    return cells;
}
