#pragma once

#include <span>
#include <utility>
#include <vector>

#include "clipping/boundary_edge.h"
#include "clipping/oriented_cell.h"
#include "geometry/point.h"
#include "geometry/polygon_contact.h"

namespace polycover {

// The vertex set of a convex cell cut down to a region, without the polygon
// clipper: the cell's vertices inside the region, the region's vertices
// inside the cell and the crossings of their edges. Contacts closer than the
// contact tolerance (cells along the border, vertices on edges, shared or
// collinear edges) are decided by the angles the two boundaries leave the
// contact point at: such a point is a vertex of the intersection when the
// intersection has area next to it and does not run straight through it, as
// the clipper decides after its rounding. Vertices in the middle of a straight
// edge of the intersection are left out, and so is an intersection without
// area. Keeps its buffers between calls; not thread-safe.
class CellRegionVertices {
public:
    // `edges` must hold every boundary edge within the contact tolerance of
    // the cell's box (others may be there too). Replaces `out` by the vertex
    // set, in no particular order, and returns true; false, with `out`
    // unspecified, for what is left to the clipper: a cell that is not
    // strictly convex or has an edge shorter than the tolerance, a contact
    // point near more than one feature of the other boundary, or a pinched
    // region vertex inside the cell.
    bool intersect(const Polygon& cell, std::span<const BoundaryEdge> edges, const Containment& region,
                   std::vector<Point>& out);
    // The same for a cell already oriented; it must outlive the call only.
    bool intersect(const OrientedCell& cell, std::span<const BoundaryEdge> edges, const Containment& region,
                   std::vector<Point>& out);

private:
    bool add_cell_vertices(std::span<const BoundaryEdge> edges, const Containment& region, std::vector<Point>& out);
    bool add_region_side(std::span<const BoundaryEdge> edges, std::vector<Point>& out);
    bool add_region_vertex(const BoundaryEdge& edge, const BoundingBox& box, std::vector<Point>& out);
    // The number of edges from `first` on, up to kRunLength of them, that run
    // along one path, none pinched, inside a box well inside the cell: each
    // start is then a vertex of the intersection and no edge crosses the
    // cell. Zero when the run leaves that box.
    std::size_t inside_run(std::span<const BoundaryEdge> edges, std::size_t first) const;
    void prepare_inside_margins();
    // The runs of inside_run along the edges, each as its first edge and its
    // length, into inside_runs_.
    void find_inside_runs(std::span<const BoundaryEdge> edges);
    static constexpr std::size_t kRunLength = 4;
    void add_crossings(const BoundaryEdge& edge);

    bool far_from_cell_line(std::size_t i, double side) const { return cell_->far_from_line(i, side); }

    OrientedCell own_cell_;
    // The cell of the call at hand.
    const OrientedCell* cell_ = nullptr;
    // Doubled areas of an edge's ends with each cell edge.
    std::vector<double> side_a_;
    std::vector<double> side_b_;
    // Per cell edge, how far inside its line a run's box must lie, in doubled
    // areas: twice the tolerance, and room for the roundings of the areas.
    std::vector<double> inside_margin_;
    // Edges first, first + 1, ... of a path, `length` of them, well inside the cell.
    struct InsideRun {
        std::size_t first;
        std::size_t length;
    };
    std::vector<InsideRun> inside_runs_;
    // A crossing found, with the cell edge it lies on.
    struct EdgeCrossing {
        std::size_t cell_edge;
        Point point;
    };
    std::vector<EdgeCrossing> crossings_;
};

}  // namespace polycover
