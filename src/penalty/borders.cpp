/*
 * Builds one square of half-side R * alpha around each point and replaces `borders` with their
 * clip against `border` and `holes`; R = 2 and alpha = 1.5 give squares 6 wide.
 */
#include "penalty/borders.h"

#include "clipping/clip.h"
#include "problem/state.h"

namespace polycover {

void update_borders(const std::vector<Point>& points, double alpha) {
    const double h = R * alpha;
    std::vector<Polygon> squares;
    squares.reserve(points.size());
    for (const Point& p : points) {
        squares.push_back({{p.x - h, p.y - h}, {p.x + h, p.y - h}, {p.x + h, p.y + h}, {p.x - h, p.y + h}});
    }
    borders = Clip(squares, border, holes).clip_border();
}

}  // namespace polycover
