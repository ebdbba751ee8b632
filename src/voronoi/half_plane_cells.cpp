#include "voronoi/half_plane_cells.h"

#include <algorithm>
#include <cstddef>

#include "geometry/nearest_centres.h"

namespace polycover {

namespace {

constexpr std::size_t kFirstBatch = 16;
// Cells between two looks at the stop request: a few milliseconds.
constexpr std::size_t kCellsPerStopCheck = 4096;

// The part of `cell` no farther from `site` than from `other` into `out`.
void cut(const std::vector<CellVertex>& cell, Point site, Point other, int other_index, std::vector<CellVertex>& out) {
    cut_cell(cell, other - site, (other.dot(other) - site.dot(site)) / 2, other_index, out);
}

double farthest(const std::vector<CellVertex>& cell, Point site) {
    double distance = 0.0;
    for (const CellVertex& v : cell) distance = std::max(distance, v.point.distance(site));
    return distance;
}

}  // namespace

void cut_cell(const std::vector<CellVertex>& cell, Point normal, double offset, int across,
              std::vector<CellVertex>& out) {
    out.clear();
    for (std::size_t k = 0; k < cell.size(); ++k) {
        const CellVertex& a = cell[k];
        const CellVertex& b = cell[(k + 1) % cell.size()];
        const double fa = normal.dot(a.point) - offset;
        const double fb = normal.dot(b.point) - offset;
        if (fa <= 0) out.push_back(a);
        if ((fa <= 0) != (fb <= 0)) {
            const Point crossing = a.point + (fa / (fa - fb)) * (b.point - a.point);
            // Leaving, the edge from the crossing runs along the cut;
            // entering, it is what is left of edge ab.
            out.push_back({crossing, fa <= 0 ? across : a.across});
        }
    }
}

bool half_plane_cells(const std::vector<Point>& points, const Box& box, std::vector<Polygon>& cells,
                      std::vector<std::vector<int>>* neighbours, const std::function<bool()>& stop) {
    const NearestCentres index(points);

    cells.clear();
    if (neighbours != nullptr) neighbours->clear();
    std::vector<CellVertex> cell;
    std::vector<CellVertex> scratch;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (stop && i % kCellsPerStopCheck == 0 && stop()) return false;
        const Point site = points[i];
        cell = {{Point(box.left, box.bottom), -1},
                {Point(box.right, box.bottom), -1},
                {Point(box.right, box.top), -1},
                {Point(box.left, box.top), -1}};
        bool kept = true;
        bool done = false;
        double reach = farthest(cell, site);
        // The nearest sites in growing batches: a query for all of them at
        // once would cost every site's distance for every cell.
        std::size_t cut_so_far = 0;
        for (std::size_t batch = kFirstBatch; !done; batch *= 4) {
            batch = std::min(batch, points.size());
            const std::vector<CentreDistance> nearest = index.nearest(site, batch);
            for (std::size_t k = cut_so_far; k < nearest.size() && !done; ++k) {
                const std::size_t j = nearest[k].centre;
                if (j == i) continue;
                const Point other = points[j];
                if (other == site) {
                    // The first copy of a position keeps its cell.
                    if (j < i) kept = false;
                    done = !kept;
                    continue;
                }
                // A site more than twice the cell's reach away cannot cut
                // it, nor can any after it.
                if (nearest[k].distance > 2 * reach) {
                    done = true;
                    break;
                }
                cut(cell, site, other, static_cast<int>(j), scratch);
                std::swap(cell, scratch);
                if (cell.size() < 3) done = true;
                reach = farthest(cell, site);
            }
            cut_so_far = nearest.size();
            if (batch == points.size()) done = true;
        }
        if (!kept || cell.size() < 3) continue;
        Polygon& polygon = cells.emplace_back();
        for (const CellVertex& v : cell) polygon.push_back(v.point);
        if (neighbours != nullptr) {
            std::vector<int>& across = neighbours->emplace_back();
            for (const CellVertex& v : cell) across.push_back(v.across);
        }
    }
    return true;
}

}  // namespace polycover
