#include "clipping/region_interior.h"

#include <algorithm>

namespace polycover {

namespace {

__extension__ typedef __int128 Wide;

// The side (1 left, -1 right) to which every turn of the closed grid path
// goes, when all go strictly to the same side and the path goes round once
// (its edges change vertical direction twice); 0 otherwise. The clipper keeps
// every vertex of such a path, so one inside the region comes back unchanged.
int convex_turn(const std::vector<GridPoint>& path) {
    const std::size_t n = path.size();
    int turn_side = 0;
    int vertical_changes = 0;
    int last_vertical = 0;
    int first_vertical = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const GridPoint& a = path[i];
        const GridPoint& b = path[(i + 1) % n];
        const GridPoint& c = path[(i + 2) % n];
        const Wide cross = (Wide{b.x} - a.x) * (Wide{c.y} - b.y) - (Wide{b.y} - a.y) * (Wide{c.x} - b.x);
        const int side = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
        if (side == 0 || (turn_side != 0 && side != turn_side)) return 0;
        turn_side = side;
        const int vertical = b.y > a.y ? 1 : (b.y < a.y ? -1 : 0);
        if (vertical == 0) continue;
        if (first_vertical == 0) first_vertical = vertical;
        if (last_vertical != 0 && vertical != last_vertical) ++vertical_changes;
        last_vertical = vertical;
    }
    if (last_vertical != first_vertical) ++vertical_changes;
    return vertical_changes == 2 ? turn_side : 0;
}

bool inside_with_margin(const BoundingBox& inner, const BoundingBox& outer, double margin) {
    return inner.left > outer.left + margin && inner.right < outer.right - margin &&
           inner.bottom > outer.bottom + margin && inner.top < outer.top - margin;
}

// Edge ab keeps its distance from the polygon: no vertex of either lies near
// the other's edges, and they do not cross.
bool edge_clear_of_polygon(Point a, Point b, const Polygon& polygon) {
    // Crossings first: they are the common way to fail, and cheaper to find.
    bool clear = true;
    for_each_edge(polygon, [&](Point c1, Point c2) {
        if (clear && segment_crossing(c1, c2, a, b)) clear = false;
    });
    if (!clear) return false;
    for (const Point& p : polygon) {
        if (distance_to_segment(a, b, p) <= kContactTolerance) return false;
    }
    for_each_edge(polygon, [&](Point c1, Point c2) {
        if (clear && distance_to_segment(c1, c2, a) <= kContactTolerance) clear = false;
    });
    return clear;
}

}  // namespace

RegionInterior::RegionInterior(const Polygon& border, const std::vector<Polygon>& holes)
    : mBorder(border), mHoles(holes), mBorderBox(bounding_box(border)) {
    mHoleBoxes.reserve(holes.size());
    for (const Polygon& hole : holes) mHoleBoxes.push_back(bounding_box(hole));
}

// With no contact and no crossing, the two closed paths' boundaries are apart,
// so each lies wholly on one side of the other.
bool RegionInterior::clear_of_path(const Polygon& piece, const BoundingBox& box, const Polygon& path) const {
    for (std::size_t j = 0; j < path.size(); ++j) {
        const Point a = path[j];
        const Point b = path[(j + 1) % path.size()];
        BoundingBox edge_box;
        edge_box.add(a);
        edge_box.add(b);
        if (edge_box.overlaps(box, kContactTolerance) && !edge_clear_of_polygon(a, b, piece)) return false;
    }
    return true;
}

bool RegionInterior::holds(const Polygon& subject, Polygon& piece) {
    const std::size_t n = subject.size();
    if (n < 3 || mBorder.size() < 3) return false;
    // Most cells that reach the border fail here, before any rounding. On
    // the grid a vertex moves by less than 1e-10, which keeps the cell inside
    // the border's box.
    if (!inside_with_margin(bounding_box(subject), mBorderBox, kContactTolerance + 1e-10)) return false;
    mGrid.resize(n);
    piece.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::optional<GridPoint> p = to_clipping_grid(subject[i]);
        if (!p) return false;
        mGrid[i] = *p;
        piece[i] = from_clipping_grid(*p);
    }
    const int turn = convex_turn(mGrid);
    if (turn == 0) return false;
    const BoundingBox box = bounding_box(piece);
    if (!clear_of_path(piece, box, mBorder) || winding_number(piece[0], mBorder) == 0) return false;
    for (std::size_t h = 0; h < mHoles.size(); ++h) {
        const Polygon& hole = mHoles[h];
        if (hole.empty() || !mHoleBoxes[h].overlaps(box, kContactTolerance)) continue;
        if (!clear_of_path(piece, box, hole)) return false;
        if (winding_number(piece[0], hole) != 0 || winding_number(hole[0], piece) != 0) return false;
    }
    // The clipper returns outer boundaries counter-clockwise.
    if (turn < 0) std::reverse(piece.begin(), piece.end());
    return true;
}

}  // namespace polycover
