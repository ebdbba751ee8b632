#include "search/covering_lattice.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "clipping/boundary_edge.h"

namespace polycover {

namespace {

constexpr double kSqrt3 = 1.7320508075688772;
// Lattices finer than this many rows, or with this many boundary pieces, are
// not meant for any instance a start could solve: they count as too many.
constexpr double kMostRows = 1 << 24;
constexpr double kMostPieces = 1 << 22;
constexpr double kRadiusTolerance = 1e-9;
constexpr double kRadiusGrowth = 1.25;
// Cells this many box diagonals wide leave the region in at most three.
constexpr double kExtentInDiagonals = 4.0;

struct LatticePoint {
    std::int64_t row;
    std::int64_t index;
    auto operator<=>(const LatticePoint&) const = default;
};

// The lattice's points in the turned frame: row j at height origin.y + 1.5 r j,
// point i of it at origin.x + sqrt(3) r (i + j / 2).
struct LatticeFrame {
    LatticeFrame(Point offset, double r) : spacing(kSqrt3 * r), row_step(1.5 * r) {
        origin = Point(spacing * (offset.x + offset.y / 2), row_step * offset.y);
    }
    double row_height(std::int64_t row) const { return origin.y + row_step * static_cast<double>(row); }
    double row_start(std::int64_t row) const { return origin.x + spacing * static_cast<double>(row) / 2; }
    Point point(LatticePoint p) const {
        return Point(row_start(p.row) + spacing * static_cast<double>(p.index), row_height(p.row));
    }
    Point origin;
    double spacing;
    double row_step;
};

// Whether the cell of circumradius r about c meets segment ab, by separating
// axes: the cell's three edge normals and the segment's normal.
bool cell_meets_segment(Point c, double r, Point a, Point b) {
    const double apothem = kSqrt3 / 2 * r;
    const Point normals[3] = {Point(1.0, 0.0), Point(0.5, kSqrt3 / 2), Point(-0.5, kSqrt3 / 2)};
    const Point u = a - c;
    const Point v = b - c;
    for (const Point& normal : normals) {
        const double pu = normal.dot(u);
        const double pv = normal.dot(v);
        if (std::min(pu, pv) > apothem || std::max(pu, pv) < -apothem) return false;
    }
    const Point m = (b - a).orthogonal();
    const double support = std::max(r * std::fabs(m.y), (kSqrt3 * std::fabs(m.x) + std::fabs(m.y)) * r / 2);
    return std::fabs(m.dot(u)) <= support;
}


}  // namespace

CoveringLatticeCounter::CoveringLatticeCounter(const Region& region, double angle)
    : angle_(angle),
      centre_((region.box().left + region.box().right) / 2, (region.box().bottom + region.box().top) / 2) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const auto turned = [&](Point p) {
        const Point q = p - centre_;
        return Point(c * q.x + s * q.y, c * q.y - s * q.x);
    };
    const auto add_ring = [&](const Polygon& ring) {
        for (std::size_t i = 0; i < ring.size(); ++i) {
            edges_.push_back({turned(ring[i]), turned(ring[(i + 1) % ring.size()])});
        }
    };
    region.for_each_ring([&](const Polygon& ring, bool) { add_ring(ring); });
    low_y_ = std::numeric_limits<double>::infinity();
    high_y_ = -low_y_;
    for (const Edge& e : edges_) {
        low_y_ = std::min(low_y_, e.a.y);
        high_y_ = std::max(high_y_, e.a.y);
        perimeter_ += e.a.distance(e.b);
    }
    area_ = region_area(region);
    const BoundingBox& box = region.box();
    extent_ = kExtentInDiagonals * std::hypot(box.right - box.left, box.top - box.bottom);
}

bool CoveringLatticeCounter::visit(Point offset, double radius, const std::function<void(const RowRun&)>& run) const {
    if (!(radius > 0) || !std::isfinite(radius)) return false;
    if ((high_y_ - low_y_) / (1.5 * radius) > kMostRows) return false;
    if (perimeter_ / radius + static_cast<double>(edges_.size()) > kMostPieces) return false;
    const LatticeFrame frame(offset, radius);

    // The points strictly between two crossings of their row with the
    // boundary are inside; the crossings of a row pair up, the border and
    // the holes alike, under the rule that an edge holds its lower end.
    struct Crossing {
        std::int64_t row;
        double x;
    };
    std::vector<Crossing> row_crossings;
    for (const Edge& e : edges_) {
        const Point low = e.a.y < e.b.y ? e.a : e.b;
        const Point high = e.a.y < e.b.y ? e.b : e.a;
        if (low.y == high.y) continue;
        const auto first = static_cast<std::int64_t>(std::ceil((low.y - frame.origin.y) / frame.row_step));
        for (std::int64_t row = first; frame.row_height(row) < high.y; ++row) {
            const double y = frame.row_height(row);
            if (y < low.y) continue;
            row_crossings.push_back({row, low.x + (high.x - low.x) * (y - low.y) / (high.y - low.y)});
        }
    }
    std::sort(row_crossings.begin(), row_crossings.end(),
              [](const Crossing& p, const Crossing& q) { return p.row != q.row ? p.row < q.row : p.x < q.x; });
    std::vector<RowRun> inside;
    for (std::size_t k = 0; k + 1 < row_crossings.size(); k += 2) {
        const std::int64_t row = row_crossings[k].row;
        if (row_crossings[k + 1].row != row) {
            // An odd row only arises from rounding at a vertex exactly on it:
            // its last crossing pairs with nothing.
            --k;
            continue;
        }
        const double start = frame.row_start(row);
        const auto first = static_cast<std::int64_t>(std::floor((row_crossings[k].x - start) / frame.spacing)) + 1;
        const auto last = static_cast<std::int64_t>(std::ceil((row_crossings[k + 1].x - start) / frame.spacing)) - 1;
        if (first <= last) inside.push_back({row, first, last});
    }

    // The other points whose cells meet the region are those whose cells
    // meet its boundary: each edge, cut into pieces no longer than the
    // radius, is met only by the cells of the few points within a radius of
    // a piece's box.
    std::vector<LatticePoint> boundary;
    for (const Edge& e : edges_) {
        const double length = e.a.distance(e.b);
        const int pieces = std::max(1, static_cast<int>(std::ceil(length / radius)));
        const std::size_t edge_start = boundary.size();
        for (int t = 0; t < pieces; ++t) {
            const Point a = e.a + (e.b - e.a) * (static_cast<double>(t) / pieces);
            const Point b = t + 1 == pieces ? e.b : e.a + (e.b - e.a) * (static_cast<double>(t + 1) / pieces);
            const auto first_row =
                static_cast<std::int64_t>(std::ceil((std::min(a.y, b.y) - radius - frame.origin.y) / frame.row_step));
            const auto last_row =
                static_cast<std::int64_t>(std::floor((std::max(a.y, b.y) + radius - frame.origin.y) / frame.row_step));
            for (std::int64_t row = first_row; row <= last_row; ++row) {
                const double start = frame.row_start(row);
                const auto first =
                    static_cast<std::int64_t>(std::ceil((std::min(a.x, b.x) - radius - start) / frame.spacing));
                const auto last =
                    static_cast<std::int64_t>(std::floor((std::max(a.x, b.x) + radius - start) / frame.spacing));
                for (std::int64_t index = first; index <= last; ++index) {
                    const LatticePoint p{row, index};
                    if (cell_meets_segment(frame.point(p), radius, a, b)) boundary.push_back(p);
                }
            }
        }
        // Neighbouring pieces meet mostly the same cells.
        std::sort(boundary.begin() + static_cast<std::ptrdiff_t>(edge_start), boundary.end());
        boundary.erase(std::unique(boundary.begin() + static_cast<std::ptrdiff_t>(edge_start), boundary.end()),
                       boundary.end());
    }
    std::sort(boundary.begin(), boundary.end());
    boundary.erase(std::unique(boundary.begin(), boundary.end()), boundary.end());

    for (const RowRun& r : inside) run(r);
    // The runs are sorted by row and then by index, and do not overlap.
    for (const LatticePoint& p : boundary) {
        const auto after = std::upper_bound(
            inside.begin(), inside.end(), p,
            [](const LatticePoint& q, const RowRun& r) { return q.row != r.row ? q.row < r.row : q.index < r.first; });
        if (after != inside.begin()) {
            const RowRun& before = *(after - 1);
            if (before.row == p.row && p.index <= before.last) continue;
        }
        run({p.row, p.index, p.index});
    }
    return true;
}

std::int64_t CoveringLatticeCounter::count(Point offset, double radius) const {
    std::int64_t total = 0;
    if (!visit(offset, radius, [&](const RowRun& r) { total += r.last - r.first + 1; })) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return total;
}

void CoveringLatticeCounter::centres(Point offset, double radius, std::vector<Point>& points) const {
    const LatticeFrame frame(offset, radius);
    const double c = std::cos(angle_);
    const double s = std::sin(angle_);
    visit(offset, radius, [&](const RowRun& r) {
        for (std::int64_t index = r.first; index <= r.last; ++index) {
            const Point q = frame.point({r.row, index});
            points.push_back(centre_ + Point(c * q.x - s * q.y, s * q.x + c * q.y));
        }
    });
}

double CoveringLatticeCounter::area_bound_radius(std::int64_t n) const {
    return std::sqrt(area_ / (1.5 * kSqrt3 * static_cast<double>(n)));
}

double covering_lattice_radius(const CoveringLatticeCounter& counter, Point offset, std::int64_t n) {
    const double infinite = std::numeric_limits<double>::infinity();
    if (n < 1) return infinite;
    // No lattice of n cells covers more than n cells' area.
    double low = counter.area_bound_radius(n);
    if (!(low > 0) || !std::isfinite(low)) return infinite;
    double high = low;
    while (counter.count(offset, high) > n) {
        low = high;
        high *= kRadiusGrowth;
        if (high > counter.extent()) return infinite;
    }
    while (high - low > kRadiusTolerance * high) {
        const double middle = (low + high) / 2;
        (counter.count(offset, middle) > n ? low : high) = middle;
    }
    return high;
}

}  // namespace polycover
