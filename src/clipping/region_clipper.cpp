#include "clipping/region_clipper.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "clipping/convex_on_grid.h"
#include "geometry/polygon_contact.h"

namespace polycover {

namespace {

// Replaces `points` by the vertices of all paths, reusing its storage.
void flatten_into(const Paths& paths, std::vector<Point>& points) {
    std::size_t count = 0;
    for (const Polygon& path : paths) count += path.size();
    points.clear();
    points.reserve(count);
    for (const Polygon& path : paths) points.insert(points.end(), path.begin(), path.end());
}

// The diagram gives cells with non-finite vertices for nearly coincident
// sites. Such a cell counts as missing the region, as it always has: the
// searches' trajectories depend on it, unlike a coordinate beyond the
// clipper's range, which fails the whole call.
bool non_finite(const Polygon& polygon) {
    return std::any_of(polygon.begin(), polygon.end(),
                       [](const Point& p) { return !std::isfinite(p.x) || !std::isfinite(p.y); });
}

std::span<const Polygon> single(const Polygon& polygon) { return std::span<const Polygon>(&polygon, 1); }

// Boxes closer than this count as overlapping, so that rounding to the
// clipping grid cannot make a hole that touches a piece matter.
constexpr double box_margin = 1e-9;

// How far, relative to the region's size, a region of more than
// kMostEdgesClosedOnOwnBox edges lies inside the box its diagrams are closed
// against; one of fewer edges is closed against its own box, along which its
// cells come out whole.
constexpr double kDiagramMargin = 1.0 / 64;
constexpr std::size_t kMostEdgesClosedOnOwnBox = 24;
// Fewer cells per thread would cost more in handing them out than it saves.
constexpr std::size_t kLeastCellsPerShare = 1000;

}  // namespace

RegionClipper::RegionClipper(const Region& region) : region_(region), boundary_(region), grid_(boundary_.grid()) {
    if (region.has_siting_area()) siting_boundary_.emplace(region.siting_area());
    // Cells reach somewhat beyond the region: its box widened by its size
    // on every side holds them.
    const BoundingBox& box = region.box();
    const double width = box.right - box.left;
    const double height = box.top - box.bottom;
    BoundingBox around;
    around.add(Point(box.left - width, box.bottom - height));
    around.add(Point(box.right + width, box.top + height));
    if (within_clipping_range({around.left, around.bottom}) && within_clipping_range({around.right, around.top})) {
        in_range_ = around;
    }
    diagram_box_ = box;
    for (const RegionPart& part : region.parts()) {
        part_boxes_.push_back(bounding_box(part.border));
        for (const Polygon& hole : part.holes) hole_boxes_.push_back(bounding_box(hole));
    }
    chains_.assign_region(region);
    if (chains_.edges().size() <= kMostEdgesClosedOnOwnBox) return;
    const double margin = kDiagramMargin * std::max(width, height);
    diagram_box_.add(Point(box.left - margin, box.bottom - margin));
    diagram_box_.add(Point(box.right + margin, box.top + margin));
}

// Inline in clip_cells, its one caller: most cells end here, inside or
// outside.
inline bool RegionClipper::clip_without_clipper(const Polygon& cell, const BoundingBox& box, std::vector<Point>& out,
                                                bool& kept_whole, ConvexCellClipper& cutter) const {
    // Beyond the clipper's range the clipper route must fail the call; the
    // box's corners reach farthest, and a box within one in range reaches no
    // farther than that one's corners.
    const bool within_safe_box = box.left >= in_range_.left && box.right <= in_range_.right &&
                                 box.bottom >= in_range_.bottom && box.top <= in_range_.top;
    if (!within_safe_box &&
        (!within_clipping_range({box.left, box.bottom}) || !within_clipping_range({box.right, box.top}))) {
        return false;
    }
    switch (grid_.zone_of(cell, box)) {
    case RegionEdgeGrid::Zone::inside:
        // The clipper decides what becomes of degenerate cells.
        if (cell.size() < 3 || doubled_area(cell) == 0) return false;
        out.assign(cell.begin(), cell.end());
        kept_whole = true;
        return true;
    case RegionEdgeGrid::Zone::outside: out.clear(); return true;
    case RegionEdgeGrid::Zone::boundary: break;
    }
    return cutter.clip(cell, box, chains_, out);
}

void RegionClipper::cut_share(const std::vector<Polygon>& cells, std::size_t first, std::size_t last,
                              CuttingShare& share, std::vector<std::vector<Point>>& out) {
    share.left.clear();
    for (std::size_t i = first; i < last; ++i) {
        BoundingBox box;
        if (!finite_bounding_box(cells[i], box)) {
            out[i].clear();
            continue;
        }
        bool whole = false;
        if (clip_without_clipper(cells[i], box, out[i], whole, share.cutter)) {
            kept_whole_[i] = whole;
            continue;
        }
        share.left.push_back(i);
    }
}

bool RegionClipper::clip_cells(const std::vector<Polygon>& cells, std::vector<std::vector<Point>>& out,
                               TaskPool* pool) {
    const std::size_t n = cells.size();
    out.resize(n);
    kept_whole_.assign(n, 0);
    const std::size_t shares = pool != nullptr ? std::clamp<std::size_t>(n / kLeastCellsPerShare, 1, pool->threads()) : 1;
    if (shares_.size() < shares) shares_.resize(shares);
    if (shares == 1) {
        cut_share(cells, 0, n, shares_[0], out);
    } else {
        pool->run(static_cast<int>(shares), [&](int s) {
            const auto k = static_cast<std::size_t>(s);
            cut_share(cells, k * n / shares, (k + 1) * n / shares, shares_[k], out);
        });
    }
    for (std::size_t s = 0; s < shares; ++s) {
        for (const std::size_t i : shares_[s].left) {
            ++clipper_cells_;
            if (!clipped_piece(cells[i], piece_)) return false;
            flatten_into(piece_, out[i]);
        }
    }
    return true;
}

std::optional<std::vector<std::vector<Polygon>>> RegionClipper::clip_pieces(const std::vector<Polygon>& subjects) {
    std::vector<std::vector<Polygon>> pieces;
    pieces.reserve(subjects.size());
    for (const Polygon& subject : subjects) {
        Polygon whole;
        if (non_finite(subject)) {
            pieces.emplace_back();
        } else if (whole_piece(subject, whole)) {
            pieces.push_back(Paths{std::move(whole)});
        } else if (Paths piece; clipped_piece(subject, piece)) {
            pieces.push_back(std::move(piece));
        } else {
            return std::nullopt;
        }
    }
    return pieces;
}

bool RegionClipper::whole_piece(const Polygon& subject, Polygon& piece) {
    return convex_on_clipping_grid(subject, grid_points_, piece) &&
           grid_.zone_of(piece) == RegionEdgeGrid::Zone::inside;
}

bool RegionClipper::clip_to_piece(const Polygon& cell, PathRefs piece_paths, std::vector<Point>& out) {
    if (non_finite(cell)) {
        out.clear();
        return true;
    }
    if (!clipper_.run(PathClipper::Operation::intersection, single(cell), piece_paths, piece_)) return false;
    flatten_into(piece_, out);
    return true;
}

bool RegionClipper::clipped_piece(const Polygon& cell, Paths& piece) {
    const std::vector<RegionPart>& parts = region_.parts();
    if (parts.size() == 1) return clipped_part_piece(cell, 0, 0, piece);
    // The parts are disjoint, so the cell's pieces of them together are its
    // piece of the region.
    const BoundingBox cell_box = bounding_box(cell);
    piece.clear();
    std::size_t first_hole = 0;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (cell_box.overlaps(part_boxes_[k], box_margin)) {
            if (!clipped_part_piece(cell, k, first_hole, part_piece_)) return false;
            piece.insert(piece.end(), part_piece_.begin(), part_piece_.end());
        }
        first_hole += parts[k].holes.size();
    }
    return true;
}

bool RegionClipper::clipped_part_piece(const Polygon& cell, std::size_t part, std::size_t first_hole, Paths& piece) {
    const RegionPart& chosen = region_.parts()[part];
    if (!clipper_.run(PathClipper::Operation::intersection, single(cell), single(chosen.border), piece)) {
        return false;
    }
    if (piece.empty()) return true;
    BoundingBox bounds;
    for (const Polygon& path : piece) bounds.add(path);
    // Holes clear of the piece cannot change it; with none left the
    // difference would only hand back the intersection.
    const std::vector<Polygon>& holes = chosen.holes;
    near_holes_.clear();
    for (std::size_t i = 0; i < holes.size(); ++i) {
        if (bounds.overlaps(hole_boxes_[first_hole + i], box_margin)) near_holes_.push_back(&holes[i]);
    }
    if (near_holes_.empty()) return true;
    if (!clipper_.run(PathClipper::Operation::difference, piece, near_holes_, piece_scratch_)) return false;
    std::swap(piece, piece_scratch_);
    return true;
}

}  // namespace polycover
