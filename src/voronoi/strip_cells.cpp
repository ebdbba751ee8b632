#include "voronoi/strip_cells.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

#include "voronoi/generate_diagram.h"
#include "voronoi/half_plane_cells.h"
#include "voronoi/voronoi_diagram.h"

namespace polycover {

namespace {

// The strips follow from the number of sites alone, so that a placement has
// the same cells for any number of threads. Narrower strips would spend
// more on their halos than more threads gain.
constexpr std::size_t kSitesPerStrip = 2500;
// The first halo, in mean site spacings: cells along the box reach farther
// than those inside, and the halo must hold the sites that bound them.
constexpr double kHaloInSpacings = 2.5;
constexpr int kHaloWidenings = 5;
constexpr double kHaloGrowth = 1.5;
// Past this many moves per site the insertion gives way to a sort.
constexpr std::size_t kMostInsertionMoves = 16;

bool within(const Polygon& cell, const Box& box) {
    return std::all_of(cell.begin(), cell.end(), [&](const Point& v) {
        return v.x >= box.left && v.x <= box.right && v.y >= box.bottom && v.y <= box.top;
    });
}

}  // namespace

struct StripCells::Strip {
    VoronoiSweep sweep;
    std::vector<Point> points;
    std::vector<Polygon> cells;
    std::vector<std::vector<int>> neighbours;
    std::vector<CellVertex> cut;
    std::vector<CellVertex> scratch;
    bool built = false;
};

StripCells::StripCells(TaskPool& pool) : pool_(pool) {}

StripCells::~StripCells() = default;

int StripCells::strips_for(std::size_t count) {
    const auto strips = static_cast<int>(count / kSitesPerStrip);
    return strips >= 2 ? strips : 0;
}

// A strip's diagram is closed against a box that holds its own vertices,
// which the sites along its halo's edges put anywhere: its cells are cut to
// the box of the region and every site, which the whole diagram's box holds
// too. The cut adds box edges only, so the cell's neighbours stay as they are.
void StripCells::cut_to_box(Strip& strip, std::size_t j) const {
    Polygon& cell = strip.cells[j];
    if (within(cell, box_)) return;
    strip.cut.clear();
    for (const Point& v : cell) strip.cut.push_back({v, -1});
    const struct {
        Point normal;
        double offset;
    } sides[] = {{{1, 0}, box_.right}, {{-1, 0}, -box_.left}, {{0, 1}, box_.top}, {{0, -1}, -box_.bottom}};
    for (const auto& side : sides) {
        cut_cell(strip.cut, side.normal, side.offset, -1, strip.scratch);
        std::swap(strip.cut, strip.scratch);
    }
    cell.clear();
    for (const CellVertex& v : strip.cut) cell.push_back(v.point);
}

bool StripCells::build_strip(Strip& strip, int s, int strips, const std::vector<Point>& points,
                             const BoundingBox& region_box, std::vector<Polygon>& cells,
                             std::vector<std::vector<int>>* neighbours) {
    const std::size_t n = points.size();
    const std::size_t first = static_cast<std::size_t>(s) * n / strips;
    const std::size_t last = static_cast<std::size_t>(s + 1) * n / strips;
    const double low = sorted_x_[first];
    const double high = sorted_x_[last - 1];
    const double area = (region_box.right - region_box.left) * (region_box.top - region_box.bottom);
    double halo = kHaloInSpacings * std::sqrt(area / static_cast<double>(n));
    constexpr double kNone = std::numeric_limits<double>::infinity();
    for (int widening = 0; widening < kHaloWidenings; ++widening, halo *= kHaloGrowth) {
        const auto from = static_cast<std::size_t>(
            std::lower_bound(sorted_x_.begin(), sorted_x_.end(), low - halo) - sorted_x_.begin());
        const auto to = static_cast<std::size_t>(
            std::upper_bound(sorted_x_.begin(), sorted_x_.end(), high + halo) - sorted_x_.begin());
        // Every site left out lies beyond these, strictly.
        const double reach_low = from == 0 ? -kNone : low - halo;
        const double reach_high = to == n ? kNone : high + halo;
        strip.points.clear();
        for (std::size_t k = from; k < to; ++k) strip.points.push_back(points[order_[k]]);
        const std::size_t real = strip.points.size();
        strip.points.insert(strip.points.end(), frame_.begin(), frame_.end());
        // Should the sweep still fail, another halo has other sites.
        const VoronoiDiagram* diagram = generate_diagram(strip.points, region_box, strip.sweep);
        if (diagram == nullptr) continue;
        if (neighbours != nullptr) {
            diagram->result_with_neighbors_into(strip.cells, strip.neighbours);
        } else {
            diagram->result_into(strip.cells);
        }
        if (strip.cells.size() != strip.points.size()) return false;
        for (std::size_t k = first; k < last; ++k) cut_to_box(strip, k - from);
        // A site nearer to a vertex than the cell's own lies in the disk
        // about the vertex through that site, so a disk within the reach
        // leaves the cell as the whole diagram has it.
        const auto settled = [&](std::size_t j) {
            const Point site = strip.points[j];
            return std::all_of(strip.cells[j].begin(), strip.cells[j].end(), [&](const Point& v) {
                const double d = v.distance(site);
                return v.x - d >= reach_low && v.x + d <= reach_high;
            });
        };
        bool all_settled = true;
        for (std::size_t k = first; k < last && all_settled; ++k) all_settled = settled(k - from);
        if (!all_settled) continue;
        for (std::size_t k = first; k < last; ++k) {
            const std::size_t j = k - from;
            // Copied, not swapped: the strip's own buffers stay with the
            // thread that builds the strip, which refills them next time.
            cells[order_[k]].assign(strip.cells[j].begin(), strip.cells[j].end());
            if (neighbours == nullptr) continue;
            std::vector<int>& across = (*neighbours)[order_[k]];
            std::swap(across, strip.neighbours[j]);
            for (int& other : across) {
                // The frame's cells lie beyond the box the cell is cut to.
                if (other >= static_cast<int>(real)) {
                    other = -1;
                } else if (other >= 0) {
                    other = static_cast<int>(order_[from + static_cast<std::size_t>(other)]);
                }
            }
        }
        return true;
    }
    return false;
}

// The order is unique (ties go by index), so however it is reached the
// strips come out the same. Successive placements of a search differ by
// small moves, which leave the last order nearly right: insertion from it
// costs little more than a pass, and a placement that moved far is sorted
// afresh.
void StripCells::order_by_x(const std::vector<Point>& points) {
    const auto before = [&](std::size_t a, std::size_t b) {
        return points[a].x < points[b].x || (points[a].x == points[b].x && a < b);
    };
    const std::size_t n = points.size();
    if (order_.size() == n) {
        std::size_t moves = 0;
        for (std::size_t k = 1; k < n && moves <= kMostInsertionMoves * n; ++k) {
            const std::size_t site = order_[k];
            std::size_t j = k;
            for (; j > 0 && before(site, order_[j - 1]); --j) order_[j] = order_[j - 1];
            order_[j] = site;
            moves += k - j;
        }
        if (moves <= kMostInsertionMoves * n) return;
    }
    order_.resize(n);
    std::iota(order_.begin(), order_.end(), std::size_t{0});
    std::sort(order_.begin(), order_.end(), before);
}

bool StripCells::build(const std::vector<Point>& points, const BoundingBox& region_box, std::vector<Polygon>& cells,
                       std::vector<std::vector<int>>* neighbours) {
    const int strips = strips_for(points.size());
    if (strips == 0) return false;
    if (!std::all_of(points.begin(), points.end(), [](Point p) { return std::isfinite(p.x) && std::isfinite(p.y); })) {
        return false;
    }
    order_by_x(points);
    sorted_x_.resize(points.size());
    for (std::size_t k = 0; k < order_.size(); ++k) sorted_x_[k] = points[order_[k]].x;
    box_ = Box{region_box.left, region_box.bottom, region_box.right, region_box.top};
    for (const Point& p : points) {
        box_ = Box{std::min(box_.left, p.x), std::min(box_.bottom, p.y), std::max(box_.right, p.x),
                   std::max(box_.top, p.y)};
    }
    // Each point of the box is nearer to every site than to the frame.
    const double away = 2 * std::hypot(box_.right - box_.left, box_.top - box_.bottom);
    frame_ = {Point(box_.left - away, box_.bottom - away), Point(box_.right + away, box_.bottom - away),
              Point(box_.right + away, box_.top + away), Point(box_.left - away, box_.top + away)};
    while (strips_.size() < static_cast<std::size_t>(strips)) strips_.push_back(std::make_unique<Strip>());
    cells.resize(points.size());
    if (neighbours != nullptr) neighbours->resize(points.size());
    pool_.run(strips, [&](int s) {
        Strip& strip = *strips_[static_cast<std::size_t>(s)];
        strip.built = build_strip(strip, s, strips, points, region_box, cells, neighbours);
    });
    return std::all_of(strips_.begin(), strips_.begin() + strips, [](const auto& strip) { return strip->built; });
}

}  // namespace polycover
