/*
 * Counts the cells of a hexagonal lattice that meet a polygonal region and looks for a small
 * lattice radius whose count stays within n. LatticeFrame turns plane points into lattice
 * coordinates and clips segments against a cell. CellsMeetingRegion walks the region's edges with
 * it, collecting the cells they touch and their crossings with lattice rows, then pairs the sorted
 * crossings into runs of interior cells. plain_lattice_baseline recounts from scratch at every
 * radius it tries, for each random angle and shift.
 */
#include "hexagonal_lattice.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <stdexcept>

namespace polycover::bench {

namespace {

const double kSqrt3 = std::sqrt(3.0);

// The lattice's basis, its inverse and its cells' edge normals, computed once
// per lattice rather than per cell.
struct LatticeFrame {
    // The radius must not be zero, or det vanishes and the inverse rows divide by zero. Radius 1
    // and angle 0 give a1 = (1.732, 0), a2 = (0.866, 1.5) and det = 2.598, one cell's area.
    explicit LatticeFrame(const HexagonalLattice& lattice) : origin(lattice.origin) {
        const double step = kSqrt3 * lattice.radius;
        a1 = {step * std::cos(lattice.angle), step * std::sin(lattice.angle)};
        a2 = {step * std::cos(lattice.angle + std::numbers::pi / 3), step * std::sin(lattice.angle + std::numbers::pi / 3)};
        const double det = a1.x * a2.y - a2.x * a1.y;
        inverse_row_u = {a2.y / det, -a2.x / det};
        inverse_row_v = {-a1.y / det, a1.x / det};
        apothem = step / 2;
        for (int k = 0; k < 6; ++k) {
            const double direction = lattice.angle + k * std::numbers::pi / 3;
            normals[k] = {std::cos(direction), std::sin(direction)};
        }
    }

    Coordinate point(LatticeIndex index) const {
        const auto i = static_cast<double>(index.i);
        const auto j = static_cast<double>(index.j);
        return {origin.x + i * a1.x + j * a2.x, origin.y + i * a1.y + j * a2.y};
    }

    // Real lattice coordinates (u, v) of a plane point.
    Coordinate coordinates(Coordinate p) const {
        const double dx = p.x - origin.x;
        const double dy = p.y - origin.y;
        return {inverse_row_u.x * dx + inverse_row_u.y * dy, inverse_row_v.x * dx + inverse_row_v.y * dy};
    }

    // Liang-Barsky against the six half-planes normal . (x - centre) <= apothem.
    bool cell_meets_segment(LatticeIndex index, Coordinate a, Coordinate b) const {
        const Coordinate centre = point(index);
        const Coordinate pa{a.x - centre.x, a.y - centre.y};
        const Coordinate along{b.x - a.x, b.y - a.y};
        double low = 0.0;
        double high = 1.0;
        for (const Coordinate& normal : normals) {
            // The segment's point at t lies outside this half-plane by offset + t * rate, so that
            // sum must be zero or less.
            const double offset = normal.x * pa.x + normal.y * pa.y - apothem;
            const double rate = normal.x * along.x + normal.y * along.y;
            // Parallel to this side, or a equals b: no t changes the answer, so the offset alone
            // decides.
            if (rate == 0.0) {
                if (offset > 0.0) return false;
            } else if (rate > 0.0) {
                high = std::min(high, -offset / rate);
            } else {
                low = std::max(low, -offset / rate);
            }
            if (low > high) return false;
        }
        return true;
    }

    Coordinate origin;
    Coordinate a1;
    Coordinate a2;
    Coordinate inverse_row_u;
    Coordinate inverse_row_v;
    double apothem = 0.0;
    Coordinate normals[6];
};

// Row by row, as the crossings are walked.
bool row_major(const LatticeIndex& a, const LatticeIndex& b) { return a.j != b.j ? a.j < b.j : a.i < b.i; }

struct RowCrossing {
    std::int64_t j = 0;
    double u = 0.0;
    auto operator<=>(const RowCrossing&) const = default;
};

template <typename Visit>
void for_each_edge(const RegionRings& rings, Visit visit) {
    auto ring_edges = [&](const Ring& ring) {
        for (std::size_t k = 0; k < ring.size(); ++k) visit(ring[k], ring[(k + 1) % ring.size()]);
    };
    ring_edges(rings.border);
    for (const Ring& hole : rings.holes) ring_edges(hole);
}

// The cells within reach of a segment piece no longer than a lattice step:
// their points lie in the piece's box widened by the circumradius.
void add_cells_meeting_piece(const LatticeFrame& frame, double radius, Coordinate a, Coordinate b,
                             std::vector<LatticeIndex>& cells) {
    const double min_x = std::min(a.x, b.x) - radius;
    const double max_x = std::max(a.x, b.x) + radius;
    const double min_y = std::min(a.y, b.y) - radius;
    const double max_y = std::max(a.y, b.y) + radius;
    double min_u = std::numeric_limits<double>::infinity();
    double max_u = -min_u;
    double min_v = min_u;
    double max_v = -min_u;
    // The map to (u, v) is linear, so the box's extremes in both fall at its corners.
    for (const Coordinate corner : {Coordinate{min_x, min_y}, Coordinate{max_x, min_y}, Coordinate{min_x, max_y},
                                    Coordinate{max_x, max_y}}) {
        const Coordinate uv = frame.coordinates(corner);
        min_u = std::min(min_u, uv.x);
        max_u = std::max(max_u, uv.x);
        min_v = std::min(min_v, uv.y);
        max_v = std::max(max_v, uv.y);
    }
    for (auto j = static_cast<std::int64_t>(std::floor(min_v)); j <= static_cast<std::int64_t>(std::ceil(max_v)); ++j) {
        for (auto i = static_cast<std::int64_t>(std::floor(min_u)); i <= static_cast<std::int64_t>(std::ceil(max_u)); ++i) {
            if (frame.cell_meets_segment({i, j}, a, b)) cells.push_back({i, j});
        }
    }
}

// Whether lattice point i of a row lies inside by the even-odd rule: an odd
// number of the row's sorted crossings lie below it.
bool inside_row(const RowCrossing* first, const RowCrossing* last, std::int64_t i) {
    // The row must not be empty, since first->j is read. A crossing at exactly i does not count as
    // below: with crossings 0.4 and 2.0, point 2 is inside and point 3 outside.
    const auto below = std::lower_bound(first, last, RowCrossing{first->j, static_cast<double>(i)});
    return (below - first) % 2 == 1;
}

}  // namespace

Coordinate lattice_point(const HexagonalLattice& lattice, LatticeIndex index) {
    return LatticeFrame(lattice).point(index);
}

bool cell_meets_segment(const HexagonalLattice& lattice, LatticeIndex index, Coordinate a, Coordinate b) {
    return LatticeFrame(lattice).cell_meets_segment(index, a, b);
}

CellsMeetingRegion::CellsMeetingRegion(const HexagonalLattice& lattice, const RegionRings& rings) {
    const LatticeFrame frame(lattice);
    const double step = kSqrt3 * lattice.radius;
    std::vector<RowCrossing> crossings;
    for_each_edge(rings, [&](Coordinate a, Coordinate b) {
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        // Short pieces keep the search boxes small; one box around a long slanted edge would grow
        // with its length squared. At a step of 1.732, length 5 makes 3 pieces, and a zero-length
        // edge still makes one.
        const auto pieces = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(length / step)));
        for (std::int64_t k = 0; k < pieces; ++k) {
            const double t0 = static_cast<double>(k) / static_cast<double>(pieces);
            const double t1 = static_cast<double>(k + 1) / static_cast<double>(pieces);
            add_cells_meeting_piece(frame, lattice.radius, {a.x + t0 * (b.x - a.x), a.y + t0 * (b.y - a.y)},
                                    {a.x + t1 * (b.x - a.x), a.y + t1 * (b.y - a.y)}, boundary_);
        }
        // Half-open in v, so that a row through a vertex crosses once.
        const Coordinate ua = frame.coordinates(a);
        const Coordinate ub = frame.coordinates(b);
        const double low_v = std::min(ua.y, ub.y);
        const double high_v = std::max(ua.y, ub.y);
        // An edge from v = 1 to v = 2 takes row 1 and leaves row 2 to the next edge up. A level
        // edge takes no row, so the division below is never by zero.
        for (auto j = static_cast<std::int64_t>(std::ceil(low_v)); static_cast<double>(j) < high_v; ++j) {
            const double t = (static_cast<double>(j) - ua.y) / (ub.y - ua.y);
            crossings.push_back({j, ua.x + t * (ub.x - ua.x)});
        }
    });
    // Pieces and edges that share a cell each report it, and unique drops only adjacent
    // duplicates, so the sort comes first. The merge below and the search in cells() also rely on
    // this order.
    std::sort(boundary_.begin(), boundary_.end(), row_major);
    boundary_.erase(std::unique(boundary_.begin(), boundary_.end()), boundary_.end());
    std::sort(crossings.begin(), crossings.end());

    std::size_t interior = 0;
    std::size_t next_boundary = 0;
    for (std::size_t row_start = 0; row_start < crossings.size();) {
        const std::int64_t j = crossings[row_start].j;
        std::size_t row_end = row_start;
        while (row_end < crossings.size() && crossings[row_end].j == j) ++row_end;
        // Points with an odd number of crossings below them: u in (u_2m, u_2m+1].
        for (std::size_t k = row_start; k + 1 < row_end; k += 2) {
            // Crossings 0.4 and 3.7 give 1 to 3; 2.0 and 5.0 give 3 to 5. A narrow pair such as
            // 0.2 and 0.8 gives 1 to 0, which is not stored.
            const auto first = static_cast<std::int64_t>(std::floor(crossings[k].u)) + 1;
            const auto last = static_cast<std::int64_t>(std::floor(crossings[k + 1].u));
            if (last >= first) {
                interior_runs_.push_back({j, first, last});
                interior += static_cast<std::size_t>(last - first + 1);
            }
        }
        while (next_boundary < boundary_.size() && boundary_[next_boundary].j < j) ++next_boundary;
        for (; next_boundary < boundary_.size() && boundary_[next_boundary].j == j; ++next_boundary) {
            // The run counted this cell and boundary_.size() counts it again, so one comes off.
            // inside_row has to treat run ends as the runs do, or the unsigned count could wrap.
            if (inside_row(crossings.data() + row_start, crossings.data() + row_end, boundary_[next_boundary].i)) --interior;
        }
        row_start = row_end;
    }
    count_ = boundary_.size() + interior;
}

std::vector<LatticeIndex> CellsMeetingRegion::cells() const {
    std::vector<LatticeIndex> cells = boundary_;
    for (const InteriorRun& run : interior_runs_) {
        for (std::int64_t i = run.first_i; i <= run.last_i; ++i) {
            const LatticeIndex index{i, run.j};
            // Must use the order boundary_ was sorted with. Skipping cells already listed keeps
            // the result's size equal to count().
            if (!std::binary_search(boundary_.begin(), boundary_.end(), index, row_major)) cells.push_back(index);
        }
    }
    return cells;
}

double region_area(const RegionRings& rings) {
    auto ring_area = [](const Ring& ring) {
        double twice = 0.0;
        for (std::size_t k = 0; k < ring.size(); ++k) {
            const Coordinate& p = ring[k];
            const Coordinate& q = ring[(k + 1) % ring.size()];
            // The sum's sign follows the ring's direction, and the absolute value below makes
            // either direction work. The unit square sums to 2, for an area of 1.
            twice += p.x * q.y - q.x * p.y;
        }
        return std::abs(twice) / 2;
    };
    double area = ring_area(rings.border);
    for (const Ring& hole : rings.holes) area -= ring_area(hole);
    return area;
}

// Solves n * (3 * sqrt(3) / 2) * r^2 = area for r, with n positive: an area of 2.598 gives 1 for n
// = 1 and 0.5 for n = 4.
double hexagon_bound(double area, int n) { return std::sqrt(2 * area / (3 * kSqrt3 * n)); }

Baseline plain_lattice_baseline(const RegionRings& rings, const BaselineOptions& options) {
    if (options.n < 1) throw std::invalid_argument("n: at least 1");
    if (options.trials < 1) throw std::invalid_argument("trials: at least 1");
    Coordinate lowest{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    for (const Coordinate& p : rings.border) lowest = {std::min(lowest.x, p.x), std::min(lowest.y, p.y)};
    const auto n = static_cast<std::size_t>(options.n);
    const double bound = hexagon_bound(region_area(rings), options.n);

    std::mt19937_64 random(options.seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Baseline best;
    best.lattice.radius = std::numeric_limits<double>::infinity();
    for (int trial = 0; trial < options.trials; ++trial) {
        // A hexagonal lattice looks the same after a turn of 60 degrees, so pi / 3 spans its
        // orientations. Reordering the three draws changes the trials a seed gives.
        const double angle = unit(random) * std::numbers::pi / 3;
        const double shift_u = unit(random);
        const double shift_v = unit(random);
        // The shift is measured in lattice steps, so a new radius scales the lattice about the
        // region's corner instead of sliding it.
        auto lattice_of = [&](double radius) {
            const LatticeFrame unit_frame(HexagonalLattice{{0.0, 0.0}, angle, radius});
            return HexagonalLattice{{lowest.x + shift_u * unit_frame.a1.x + shift_v * unit_frame.a2.x,
                                     lowest.y + shift_u * unit_frame.a1.y + shift_v * unit_frame.a2.y},
                                    angle, radius};
        };
        // Below the hexagon bound no lattice has n cells meeting the region.
        double low = bound * (1 - 1e-9);
        double high = bound * 1.05;
        std::size_t high_cells = CellsMeetingRegion(lattice_of(high), rings).count();
        // Doubles until the count fits, and a radius that failed becomes low. From here on high is
        // a radius with at most n cells.
        while (high_cells > n) {
            low = high;
            high *= 2;
            high_cells = CellsMeetingRegion(lattice_of(high), rings).count();
        }
        // The count need not fall steadily as the radius grows, so this closes in on one place
        // where it passes n, not surely the lowest.
        while (high - low > 1e-12 * high) {
            const double middle = (low + high) / 2;
            const std::size_t cells = CellsMeetingRegion(lattice_of(middle), rings).count();
            if (cells <= n) {
                high = middle;
                high_cells = cells;
            } else {
                low = middle;
            }
        }
        // high_cells is the count at high, so the two are stored together. The strict comparison
        // keeps the earlier trial on a tie.
        if (high < best.lattice.radius) best = {lattice_of(high), high_cells, trial};
    }
    return best;
}

}  // namespace polycover::bench
