#include "clipping/convex_on_grid.h"

#include <algorithm>
#include <optional>

namespace polycover {

namespace {

__extension__ typedef __int128 Wide;

// The side (1 left, -1 right) to which every turn of the closed grid path
// goes, when all go strictly to the same side and the path goes round once
// (its edges change vertical direction twice); 0 otherwise.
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

}  // namespace

bool convex_on_clipping_grid(const Polygon& polygon, std::vector<GridPoint>& grid, Polygon& piece) {
    const std::size_t n = polygon.size();
    if (n < 3) return false;
    grid.resize(n);
    piece.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::optional<GridPoint> p = to_clipping_grid(polygon[i]);
        if (!p) return false;
        grid[i] = *p;
        piece[i] = from_clipping_grid(*p);
    }
    const int turn = convex_turn(grid);
    if (turn == 0) return false;
    // The clipper returns outer boundaries counter-clockwise.
    if (turn < 0) std::reverse(piece.begin(), piece.end());
    return true;
}

}  // namespace polycover
