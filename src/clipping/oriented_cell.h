#pragma once

#include <cstddef>
#include <vector>

#include "geometry/point.h"
#include "geometry/polygon_contact.h"

namespace polycover {

// A convex cell made ready for the contact rules: counter-clockwise, with the
// diagram's repeated box corners merged, and the tolerance of each edge's line
// computed once. Keeps its buffers between calls.
class OrientedCell {
public:
    // False for a cell that is not strictly convex or has an edge shorter than
    // the contact tolerance, which the contact rules do not decide.
    bool orient(const Polygon& cell) { return orient(cell, bounding_box(cell)); }
    // The same, with the cell's bounding box at hand.
    bool orient(const Polygon& cell, const BoundingBox& box);
    // The same, with the points only: for a cell no edge comes near, whose
    // edges are never measured.
    bool orient_points(const Polygon& cell, const BoundingBox& box);

    const Polygon& points() const { return points_; }
    std::size_t size() const { return points_.size(); }
    Point vertex(std::size_t i) const { return points_[i]; }
    // The end of edge i, which starts at vertex i.
    Point edge_end(std::size_t i) const { return points_[i + 1 == points_.size() ? 0 : i + 1]; }
    const BoundingBox& box() const { return box_; }
    // The box of edge i.
    const BoundingBox& edge_box(std::size_t i) const { return edge_boxes_[i]; }

    // Whether a point whose doubled area with edge i is `side` lies farther
    // than the contact tolerance from the edge's line.
    bool far_from_line(std::size_t i, double side) const { return side * side > line_limit_[i]; }
    // The square of the contact tolerance in doubled-area units of edge i.
    double line_limit(std::size_t i) const { return line_limit_[i]; }

private:
    // Takes the cell's points, with repeats merged where needed, and its box;
    // whether they turn strictly convex (below).
    template <class OnEdge>
    bool take_points(const Polygon& cell, const BoundingBox& box, OnEdge on_edge);
    // Turns the points counter-clockwise; whether every corner then turns
    // left and no edge is shorter than the tolerance. Calls
    // on_edge(i, start, end, squared length) for each edge tested.
    template <class OnEdge>
    bool turn_strictly_convex(OnEdge on_edge);

    Polygon points_;
    // For each edge, the squared tolerance times its squared length.
    std::vector<double> line_limit_;
    std::vector<BoundingBox> edge_boxes_;
    BoundingBox box_;
};

}  // namespace polycover
