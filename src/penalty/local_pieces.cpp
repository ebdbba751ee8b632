#include "penalty/local_pieces.h"

#include <algorithm>

#include "geometry/polygon_contact.h"

namespace polycover {

namespace {

bool in_general_position(const Polygon& cell, const std::vector<const Polygon*>& near) {
    return std::all_of(near.begin(), near.end(), [&](const Polygon* path) {
        return vertices_clear_of_edges(cell, *path, kContactTolerance) &&
               vertices_clear_of_edges(*path, cell, kContactTolerance);
    });
}

bool inside_piece(Point p, const std::vector<const Polygon*>& near) {
    int w = 0;
    for (const Polygon* path : near) w += winding_number(p, *path);
    return w != 0;
}

}  // namespace

bool clip_cell_locally(const Polygon& cell, const std::vector<Polygon>& piece, std::vector<Point>& vertices,
                       std::vector<const Polygon*>& near) {
    near.clear();
    vertices.clear();
    if (cell.size() < 3) return false;
    // A path whose box misses the cell's adds nothing to the winding number
    // anywhere in the cell.
    const BoundingBox box = bounding_box(cell);
    for (const Polygon& path : piece) {
        if (!path.empty() && box.overlaps(bounding_box(path))) near.push_back(&path);
    }
    if (near.empty()) return true;
    if (!in_general_position(cell, near)) return false;
    for (const Point& v : cell) {
        if (inside_piece(v, near)) vertices.push_back(v);
    }
    for (const Polygon* path : near) {
        for (const Point& p : *path) {
            if (winding_number(p, cell) != 0) vertices.push_back(p);
        }
        for_each_edge(cell, [&](Point c1, Point c2) {
            for_each_edge(*path, [&](Point a, Point b) {
                if (const std::optional<Point> crossing = segment_crossing(c1, c2, a, b)) vertices.push_back(*crossing);
            });
        });
    }
    return true;
}

}  // namespace polycover
